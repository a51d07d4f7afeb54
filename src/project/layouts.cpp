/*
 * Keeps per-project view and compare layouts plus one default layout of each kind (LayoutID -1),
 * and loads and saves them as one XML configuration. TLayoutCollection finds a project's layout by
 * LayoutID; a missing one is added and filled from the default, or else keeps its constructed
 * values. TSystemLayoutCfg owns both collections and writes them under the "SystemCfg" root.
 * Assign copies only a layout's look, so LayoutID and IsNew stay with the target.
 */
#include "project/layouts.h"

#include "core/class_registry.h"
#include "project/persist/base_xml.h"

#include <QFileInfo>

namespace {

const QString RootElement = QStringLiteral("SystemCfg");

} // namespace

void TViewLayout::Assign(const TPersistent* Source)
{
    // A source of any other type is ignored, and this layout is left unchanged.
    const auto* source = dynamic_cast<const TViewLayout*>(Source);
    if (!source) {
        return;
    }
    GridSplitHeight = source->GridSplitHeight;
    FilterRows = source->FilterRows;
    DetailTabOrder = source->DetailTabOrder;
    ActiveRowFilter = source->ActiveRowFilter;
    TreeLeft = source->TreeLeft;
    SearchOptions = source->SearchOptions;
    SplitHeight = source->SplitHeight;
    ShowLineNums = source->ShowLineNums;
    AutoSave = source->AutoSave;
    SQLFontSize = source->SQLFontSize;
    ReplaceOptions = source->ReplaceOptions;
}

void TViewLayout::RevertToFactoryDefault()
{
    // A freshly constructed layout carries the member defaults. Assign copies its look, and the
    // three fields that Assign skips are copied separately here.
    const TViewLayout factory;
    Assign(&factory);
    SpecialChars = factory.SpecialChars;
    AppendClip = factory.AppendClip;
    IncHead = factory.IncHead;
}

TCompareLayout::TCompareLayout()
{
    // Running the factory look here fills ColumnsOrder, ColumnsAlign and TabsOrder, which the
    // member initialisers leave empty.
    RevertToFactoryDefault();
}

void TCompareLayout::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TCompareLayout*>(Source);
    if (!source) {
        return;
    }
    ColumnsAlign = source->ColumnsAlign;
    ColumnsOrder = source->ColumnsOrder;
    GroupStyle = source->GroupStyle;
    ExpandAll = source->ExpandAll;
    ServerType = source->ServerType;
    TabsOrder = source->TabsOrder;
    FontSize = source->FontSize;
    ShowWithMouseOver = source->ShowWithMouseOver;
    ShowGraphic = source->ShowGraphic;
    ShowLineNums = source->ShowLineNums;
    ShowDiffsOnly = source->ShowDiffsOnly;
    ShowExtDetail = source->ShowExtDetail;
    AutoSave = source->AutoSave;
    SplitHeight = source->SplitHeight;
    HideTitle = source->HideTitle;
    // The sign marks a copied sort, so a copy of a copy has the sign it
    // started with.
    ResultsSort = -source->ResultsSort;
}

// What the factory look and the version-6 look share.
void TCompareLayout::SetSharedLook()
{
    TopHeight = -1;
    ExpandAll = true;
    TabsOrder = QStringLiteral("01234");
    ShowExtDetail = true;
    ShowLineNums = true;
    ShowDiffsOnly = false;
    ShowGraphic = true;
    FontSize = 10;
    ShowWithMouseOver = true;
    SplitHeight = 0;
    // Resetting ResultsSort to 0 clears any sort, whatever sign it carried.
    ResultsSort = 0;
}

void TCompareLayout::RevertToFactoryDefault()
{
    SetSharedLook();
    // Column order and alignment match the V6 look. The factory look also resets AutoSave and
    // SaveSort, but not HideTitle.
    ColumnsOrder = "0123465";
    ColumnsAlign = "LRRCCLL";
    GroupStyle = gsObjects;
    ServerType = 0;
    AutoSave = true;
    SaveSort = false;
}

void TCompareLayout::RevertToV5Look()
{
    SetSharedLook();
    ColumnsOrder = "0123456";
    ColumnsAlign = "LLLCCLL";
    GroupStyle = gsNone;
    HideTitle = false;
}

void TCompareLayout::RevertToV6Look()
{
    SetSharedLook();
    ColumnsOrder = "0123465";
    ColumnsAlign = "LRRCCLL";
    GroupStyle = gsObjects;
    ServerType = 0;
    HideTitle = false;
}

bool TCompareLayout::GetDCOption(int N) const
{
    // Each flag is one character of DCOptions, with '1' meaning set. A shorter string reads false
    // at the missing positions; for example, "10" gives true for N 1 and false for N 3.
    return N >= 1 && N <= 3 && DCOptions.size() >= N && DCOptions.at(N - 1) == '1';
}

void TCompareLayout::SetDCOption(int N, bool Value)
{
    if (N < 1 || N > 3) {
        return;
    }
    if (DCOptions.size() < N) {
        // The string is padded with '0' first; for example, SetDCOption(3, true) on "1" gives
        // "101".
        DCOptions = DCOptions.leftJustified(N, '0');
    }
    DCOptions[N - 1] = Value ? '1' : '0';
}

template <class TLayout>
TLayoutCollection<TLayout>::TLayoutCollection() : TBaseCollection(RegisterClass<TLayout>())
{
}

template <class TLayout>
TLayout* TLayoutCollection<TLayout>::Add()
{
    return static_cast<TLayout*>(TBaseCollection::Add());
}

template <class TLayout>
TLayout* TLayoutCollection<TLayout>::GetItem(int Index) const
{
    return static_cast<TLayout*>(Items(Index));
}

template <class TLayout>
TLayout* TLayoutCollection<TLayout>::FindLayout(int ID) const
{
    for (int i = 0; i < Count(); ++i) {
        // Only the first layout with the ID is returned; any later duplicate is never reached.
        if (GetItem(i)->LayoutID == ID) {
            return GetItem(i);
        }
    }
    return nullptr;
}

template <class TLayout>
int TLayoutCollection<TLayout>::FindLayoutIndex(const TLayout* ALayout) const
{
    if (!ALayout) {
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        // Layouts are compared by LayoutID, not by pointer, so a copy with the same ID gives the
        // position of the stored layout.
        if (GetItem(i)->LayoutID == ALayout->LayoutID) {
            return i;
        }
    }
    return -1;
}

template <class TLayout>
int TLayoutCollection<TLayout>::DefaultIndex() const
{
    const TLayout* found = FindLayout(-1);
    return found ? IndexOf(found) : -1;
}

template <class TLayout>
TLayout* TLayoutCollection<TLayout>::GetProjectLayout(int ID)
{
    if (TLayout* found = FindLayout(ID)) {
        // An existing layout loses its new mark each time it is looked up.
        found->IsNew = false;
        return found;
    }
    TLayout* layout = Add();
    // LayoutID is still -1 here. If no other default exists, FindLayout(-1) returns this new item
    // itself, so it keeps its constructed values; only after that is the project ID set.
    RevertToDefault(Count() - 1);
    layout->IsNew = true;
    layout->LayoutID = ID;
    return layout;
}

template <class TLayout>
void TLayoutCollection<TLayout>::MakeAsDefault(int Index)
{
    if (Index < 0 || Index >= Count()) {
        return;
    }
    TLayout* source = GetItem(Index);
    // The default is looked up before anything is added. When the source is the default itself,
    // only its LayoutID is set again.
    TLayout* defaultLayout = FindLayout(-1);
    if (!defaultLayout) {
        defaultLayout = Add();
    }
    if (defaultLayout != source) {
        defaultLayout->Assign(source);
    }
    defaultLayout->LayoutID = -1;
}

template <class TLayout>
void TLayoutCollection<TLayout>::RevertToDefault(int Index)
{
    if (Index < 0 || Index >= Count()) {
        return;
    }
    TLayout* layout = GetItem(Index);
    const TLayout* defaultLayout = FindLayout(-1);
    // When the layout at Index is itself the default, it keeps its values.
    if (defaultLayout && defaultLayout != layout) {
        layout->Assign(defaultLayout);
    } else if (!defaultLayout) {
        layout->RevertToFactoryDefault();
    }
}

// The template's members are defined only in this file, so both collections are instantiated here.
template class TLayoutCollection<TViewLayout>;
template class TLayoutCollection<TCompareLayout>;

TSystemLayoutCfg::TSystemLayoutCfg()
    : FCompareLayouts(std::make_unique<TCompareLayouts>()), FViewLayouts(std::make_unique<TViewLayouts>())
{
}

TSystemLayoutCfg::~TSystemLayoutCfg() = default;

void TSystemLayoutCfg::Load(const QString& Filename)
{
    // A missing file, or one LoadFile rejects, returns silently and leaves the collections as they
    // were.
    if (!QFileInfo(Filename).isFile()) {
        return;
    }
    TBaseXML document;
    document.SetFilename(Filename);
    if (!document.LoadFile(Filename)) {
        return;
    }
    const QDomElement start = document.Start(RootElement);
    // When Start gives a null element, nothing is read.
    if (!start.isNull()) {
        document.ObjectLoad(start, this, QString());
    }
}

void TSystemLayoutCfg::Save(const QString& Filename)
{
    TBaseXML document;
    const QDomElement root = document.NewDocument(RootElement);
    // The file is written only when ObjectSave reports success.
    if (document.ObjectSave(QString(), this, root, false)) {
        document.SaveToFile(Filename);
    }
}

void TSystemLayoutCfg::MakeLayoutDefault(const TCollectionItem* Layout)
{
    if (const auto* view = dynamic_cast<const TViewLayout*>(Layout)) {
        // The index is found by LayoutID. An unknown ID gives -1, which MakeAsDefault ignores.
        FViewLayouts->MakeAsDefault(FViewLayouts->FindLayoutIndex(view));
    } else if (const auto* compare = dynamic_cast<const TCompareLayout*>(Layout)) {
        FCompareLayouts->MakeAsDefault(FCompareLayouts->FindLayoutIndex(compare));
    }
}

void RegisterLayoutClasses()
{
    // Each class is registered by type so that the XML layer can create the layouts and
    // collections while loading.
    RegisterClass<TViewLayout>();
    RegisterClass<TCompareLayout>();
    RegisterClass<TViewLayouts>();
    RegisterClass<TCompareLayouts>();
    RegisterClass<TSystemLayoutCfg>();
}
