#pragma once

class TPersistent;

// Copies the simple published values of Source into Target: ordinals
// (Booleans and enumerations included), floats and date-times, strings and
// 64-bit integers. Each source property is copied only when its stored
// predicate holds for Source and Target publishes a writable property of the
// same name and kind; object, event, set, character, variant and record
// properties are never touched, so owned lists and nested objects stay as
// they are. Matching by name keeps a copy between unrelated classes safe.
void AssignPublishedProperties(const TPersistent& Source, TPersistent& Target);
