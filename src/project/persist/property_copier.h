#pragma once

class TDataMapList;
class TPersistent;

// Copies Source's published properties into Target, normally an object of
// the same class: the engine behind the Assign of options, settings,
// projects and connections.
//
// Properties are paired by name, and a pair is copied only when both sides
// are stored for their objects. Ordinals, floats, date-times, strings,
// 64-bit integers and variants are copied as they are; characters, sets,
// records and events are not. Target collections, string lists and object
// lists get copies of the source's items added to what they hold; an object
// list makes each copy from the source item's class and files it in its name
// index. Any other nested object is copied recursively, made from the source
// value's class when the target holds none. Copying one schema into another
// ends with the target's SetFK. An item that fails to copy is left out but
// never silently: the schema being filled gets an error alert naming it and
// marks the item's list incomplete, the other items are still copied, and
// the answer is false.
bool CopyPublishedProperties(const TPersistent* Source, TPersistent* Target);

// Converts Source into Target, an object of another dialect's or level's
// class, property by property (paired by name as above):
// - ordinals pass through Target's TransInt, strings through TransStr and
//   variants through TransVariant (the latter two when Source is a model
//   object); a source string that Target does not publish goes to
//   TransUnkStr;
// - each item of an object list is made from the target list's StoreClass,
//   marked with InCompatMode, converted, filed and bound with SetTableView;
//   an item whose conversion fails or sets AbortCopy is left out;
// - a nested object that sets AbortCopy is dropped from its property;
// - when Target itself sets AbortCopy the conversion stops and answers false;
// - an item whose conversion fails with an error is left out with an error
//   alert in the schema being filled (Target, or the map list's owner)
//   naming it, and its list is marked incomplete there; the other items are
//   still converted, and the answer is false.
// Converting one schema into another ends with the target's SetFK.
bool ConvertPublishedProperties(const TPersistent* Source, TPersistent* Target, bool InCompatMode,
                                TDataMapList* FuncMapList);
