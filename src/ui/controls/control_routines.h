#pragma once

#include <Qt>

class QObject;
class QPoint;
class QWidget;

// True while the key is held down. Qt tracks the state of the modifier keys
// only (Shift, Control, Alt, Meta); any other key gives false.
bool IsKeyDown(Qt::Key Key);

// True when Control can take the focus and the window holding it is shown.
bool CanFocusOnVisibleForm(const QWidget& Control);

// Copies the values of Source's properties to the writable properties of
// the same name of Target, for the kinds a template control hands on:
// integers, Booleans, enumerations and flags, characters, floating-point
// numbers, single-byte strings (except one named "name") and object
// references. Texts (QString), variants, 64-bit integers and value types
// such as geometry, fonts and palettes are not copied.
void CopyControlProperties(const QObject& Source, QObject& Target);

// The deepest child widget of Parent under ScreenPoint that is visible,
// enabled and takes mouse events; the later of overlapping siblings wins.
// nullptr when none, or when Parent is nullptr. Windows of their own are
// not searched.
QWidget* FindControlAtPoint(const QPoint& ScreenPoint, QWidget* Parent);

// Makes Form a window shown over a dimmer (ShowBlockMsg): frameless, on a
// white background, deleting itself when it closes.
void PrepareDimmedForm(QWidget* Form);
