#pragma once

// Registers the model roots, lists, collections, schema root, alerts and
// data holder: TBasicObject, TBaseObject, TBaseDefinition, TDefinition,
// TBaseList, TSchema, TAlertListItem, TAlertList and TData.
// Needs RegisterCollectionClasses() first.
void RegisterModelRootClasses();
