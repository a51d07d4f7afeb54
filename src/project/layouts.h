#pragma once

#include "core/base_collection.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace LayoutEnums {
Q_NAMESPACE

// How the compare results are grouped.
enum TGroupStyle { gsNone, gsObjects, gsDifferences };
Q_ENUM_NS(TGroupStyle)

} // namespace LayoutEnums

using LayoutEnums::TGroupStyle;
using enum LayoutEnums::TGroupStyle;

// How one project's schema view is laid out; LayoutID -1 is the default
// layout, otherwise the project list entry's ID.
class TViewLayout : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int LayoutID MEMBER LayoutID)
    Q_PROPERTY(QByteArray DetailTabOrder MEMBER DetailTabOrder)
    Q_PROPERTY(QByteArray SearchOptions MEMBER SearchOptions)
    Q_PROPERTY(QByteArray ReplaceOptions MEMBER ReplaceOptions)
    Q_PROPERTY(int FilterRows MEMBER FilterRows)
    Q_PROPERTY(bool ActiveRowFilter MEMBER ActiveRowFilter)
    Q_PROPERTY(int TreeLeft MEMBER TreeLeft)
    Q_PROPERTY(bool ShowLineNums MEMBER ShowLineNums)
    Q_PROPERTY(int SQLFontSize MEMBER SQLFontSize)
    Q_PROPERTY(int SplitHeight MEMBER SplitHeight)
    Q_PROPERTY(int GridSplitHeight MEMBER GridSplitHeight)
    Q_PROPERTY(bool AutoSave MEMBER AutoSave)
    Q_PROPERTY(bool SpecialChars MEMBER SpecialChars)
    Q_PROPERTY(bool AppendClip MEMBER AppendClip)
    Q_PROPERTY(bool IncHead MEMBER IncHead)

public:
    // The look from another view layout; never LayoutID or IsNew, nor
    // SpecialChars, AppendClip and IncHead.
    void Assign(const TPersistent* Source) override;
    void RevertToFactoryDefault();

    int LayoutID = -1;
    QByteArray DetailTabOrder;
    QByteArray SearchOptions;
    QByteArray ReplaceOptions;
    int FilterRows = 1000;
    bool ActiveRowFilter = true;
    int TreeLeft = 233;
    bool ShowLineNums = false;
    int SQLFontSize = 9;
    int SplitHeight = 273;
    int GridSplitHeight = 273;
    bool AutoSave = true;
    bool SpecialChars = false;
    bool AppendClip = false;
    bool IncHead = false;

    bool IsNew = true;   // made by GetProjectLayout
};

// How one project's compare views are laid out.
class TCompareLayout : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int LayoutID MEMBER LayoutID)
    Q_PROPERTY(QByteArray ColumnsOrder MEMBER ColumnsOrder)
    Q_PROPERTY(QByteArray ColumnsAlign MEMBER ColumnsAlign)
    Q_PROPERTY(QByteArray ColumnsWidths MEMBER ColumnsWidths)
    Q_PROPERTY(int TopHeight MEMBER TopHeight)
    Q_PROPERTY(bool ExpandAll MEMBER ExpandAll)
    Q_PROPERTY(TGroupStyle GroupStyle MEMBER GroupStyle)
    Q_PROPERTY(int ServerType MEMBER ServerType)
    Q_PROPERTY(QString TabsOrder MEMBER TabsOrder)
    Q_PROPERTY(bool ShowExtDetail MEMBER ShowExtDetail)
    Q_PROPERTY(bool ShowLineNums MEMBER ShowLineNums)
    Q_PROPERTY(bool ShowDiffsOnly MEMBER ShowDiffsOnly)
    Q_PROPERTY(bool ShowGraphic MEMBER ShowGraphic)
    Q_PROPERTY(int FontSize MEMBER FontSize)
    Q_PROPERTY(bool ShowWithMouseOver MEMBER ShowWithMouseOver)
    Q_PROPERTY(int SplitHeight MEMBER SplitHeight)
    Q_PROPERTY(int ResultsSort MEMBER ResultsSort)
    Q_PROPERTY(bool AutoSave MEMBER AutoSave)
    Q_PROPERTY(bool SaveSort MEMBER SaveSort)
    Q_PROPERTY(QByteArray ActiveExpand MEMBER ActiveExpand)
    Q_PROPERTY(bool ShowModDate MEMBER ShowModDate)
    Q_PROPERTY(bool ShowSpecialChars MEMBER ShowSpecialChars)
    Q_PROPERTY(bool HideTitle MEMBER HideTitle)
    Q_PROPERTY(int ScriptSplitHeight MEMBER ScriptSplitHeight)
    Q_PROPERTY(int ScriptSubSplit MEMBER ScriptSubSplit)
    Q_PROPERTY(bool KeepHighlight MEMBER KeepHighlight)
    Q_PROPERTY(QByteArray DCOptions MEMBER DCOptions)

public:
    TCompareLayout();

    // The look from another compare layout (see the implementation for what
    // stays); ResultsSort takes the source's value with its sign inverted.
    void Assign(const TPersistent* Source) override;
    void RevertToFactoryDefault();   // keeps HideTitle
    void RevertToV5Look();           // keeps ServerType, AutoSave and SaveSort
    void RevertToV6Look();           // keeps AutoSave and SaveSort

    // Data-compare display flag N (1 to 3) of DCOptions; other N read false
    // and are not written.
    bool GetDCOption(int N) const;
    void SetDCOption(int N, bool Value);

    int LayoutID = -1;
    QByteArray ColumnsOrder;
    QByteArray ColumnsAlign;
    QByteArray ColumnsWidths;
    int TopHeight = -1;
    bool ExpandAll = true;
    TGroupStyle GroupStyle = gsObjects;
    int ServerType = 0;
    QString TabsOrder;
    bool ShowExtDetail = true;
    bool ShowLineNums = true;
    bool ShowDiffsOnly = false;
    bool ShowGraphic = true;
    int FontSize = 10;
    bool ShowWithMouseOver = true;
    int SplitHeight = 0;
    int ResultsSort = 0;
    bool AutoSave = true;
    bool SaveSort = false;
    QByteArray ActiveExpand;
    bool ShowModDate = false;
    bool ShowSpecialChars = false;
    bool HideTitle = false;
    int ScriptSplitHeight = 0;
    int ScriptSubSplit = 0;
    bool KeepHighlight = false;
    QByteArray DCOptions = "000";

    bool IsNew = true;   // false once GetProjectLayout found it

private:
    void SetSharedLook();
};

// The layouts of one kind: one per project, and the default one (LayoutID
// -1) that new layouts start from.
template <class TLayout>
class TLayoutCollection : public TBaseCollection {
public:
    TLayoutCollection();

    TLayout* Add();
    TLayout* GetItem(int Index) const;
    TLayout* FindLayout(int ID) const;
    // Position of the first layout with ALayout's LayoutID; -1.
    int FindLayoutIndex(const TLayout* ALayout) const;
    // The project's layout; made from the default (or the factory defaults)
    // and marked new when missing.
    TLayout* GetProjectLayout(int ID);
    // The layout at Index becomes the default; one is added when missing.
    void MakeAsDefault(int Index);
    // The layout at Index takes the default's values, or the factory ones.
    void RevertToDefault(int Index);
    // Position of the default layout; -1.
    int DefaultIndex() const;
};

class TViewLayouts : public TLayoutCollection<TViewLayout> {
    Q_GADGET
};

class TCompareLayouts : public TLayoutCollection<TCompareLayout> {
    Q_GADGET
};

// The layouts of all projects, kept in "SystemCfg.xml" in the project folder.
class TSystemLayoutCfg : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString Version MEMBER Version)
    Q_PROPERTY(TCompareLayouts* CompareLayoutsList READ CompareLayoutsList)
    Q_PROPERTY(TViewLayouts* ViewLayouts READ ViewLayouts)

public:
    TSystemLayoutCfg();
    ~TSystemLayoutCfg() override;

    // Adds the layouts of Filename; a missing file changes nothing. Errors
    // of the XML layer reach the caller.
    void Load(const QString& Filename);
    // Writes the configuration to Filename, replacing it only once complete.
    void Save(const QString& Filename);
    // Layout becomes the default of its kind when its collection holds it;
    // other items are ignored.
    void MakeLayoutDefault(const TCollectionItem* Layout);

    TCompareLayouts* CompareLayoutsList() const { return FCompareLayouts.get(); }
    TViewLayouts* ViewLayouts() const { return FViewLayouts.get(); }

    QString Version = QStringLiteral("1.0");

private:
    std::unique_ptr<TCompareLayouts> FCompareLayouts;
    std::unique_ptr<TViewLayouts> FViewLayouts;
};

void RegisterLayoutClasses();
