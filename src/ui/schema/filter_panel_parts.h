#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
class QToolButton;
class QWidget;
class TFilterList;
class TfDPCntr;

// The parts the filter drop panels of the compare tab and of the schema
// view share: their buttons, the filter manager's panels moved into the
// host's own, and a filter file read aside.

QToolButton* FilterPanelToggle(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint);
QPushButton* FilterPanelButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint);
QComboBox* FilterPanelCombo(QWidget* Parent, const char* Name, const QStringList& Items, const QString& Hint);

// Puts a panel of the filter manager into a host panel, filling it.
void FilterPanelAdopt(QWidget* Host, QWidget* Panel);

// Moves the filter manager's kind, rule and owner panels into the host's.
void AdoptFilterPanels(TfDPCntr& Manager, QWidget* Filter, QWidget* Results, QWidget* Owner);

// Lays out the host's panels in Base: the owner list (OwnerHeight high) at
// the bottom left, the kind list above it from the top, the rule rows to
// the right of both; the lists ListWidth wide.
void PlaceFilterPanels(QWidget* Base, QWidget* Filter, QWidget* Results, QWidget* Owner, int OwnerHeight,
                       int ListWidth);

// Every rule tests letter case, or ignores it, as the list's switch says.
void SetFilterCase(TFilterList& Rules, bool Sensitive);

// Reads the filter file into Into, a list of its own, so that a file that
// cannot be read leaves the rules in use as they were. Empty when read,
// else why not.
QString ReadFilterFileAside(const QString& FileName, TFilterList& Into);

// Writes Rules to FileName; empty when written, else why not.
QString WriteFilterFile(const QString& FileName, const TFilterList& Rules);

// The first three characters of a file's name, ignoring case, are Prefix
// ("ZVF" the schema view's filter files, "ZCF" the compare tab's).
bool IsFilterFileOf(const QString& FileName, const QString& Prefix);

// The open and save dialogs of the filter files ("XML|*.xml", default
// extension ".xml"); empty when cancelled.
QString AskFilterFileToImport(QWidget* Parent);
QString AskFilterFileToExport(QWidget* Parent, const QString& Proposed);
