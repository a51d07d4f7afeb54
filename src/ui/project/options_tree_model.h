#pragma once

#include "core/prop_info.h"

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBaseOptions;
class TOptions;
class TPersistent;

// One row of the options tree: an option of an option object, or an option
// group (a class-typed property) with its options below it. The row points
// into the option object it shows, so the tree is reset whenever the bound
// option set is replaced or changes type.
struct TOptionDisplay {
    QString Name;             // the property name
    QString HelpText;         // the owning object's help for the name
    int IntResult = 0;        // an integer option; for a list option its position in the list
    QString StrResult;        // an enumeration as display text, or a string option
    TPropKind Kind = TPropKind::Unknown;
    int HoldPropsID = -1;     // index of the owning object's property table
    int PropPos = -1;         // position of the property in that table
    TPersistent* SourceItem = nullptr;   // the option object that owns the property
    QString OptionsList;      // value texts of a list option, comma-separated
    QString LinkedList;       // linked options: names followed by "," or "!,"

    bool IsEnumeration() const { return Kind == TPropKind::Boolean || Kind == TPropKind::Enumeration; }
    bool IsGroup() const { return Kind == TPropKind::Class; }
};

// The options of an option set as a two-column tree ("Option", "Value"),
// built by reflection from the published properties of the set and its
// option groups. Changing a row writes the value straight into the option
// object and switches the options its links name.
class TOptionsTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TOptionsTreeModel(QObject* Parent = nullptr);
    ~TOptionsTreeModel() override;

    // Drops every row and property table.
    void Reset();
    // The rows of Root's options: every stored property in property order,
    // each option group as a parent row. With AllowedBy, a group shows only
    // when the set's allowed list names it; its "OptionsType" never shows.
    void Build(TPersistent* Root, const TOptions* AllowedBy);
    bool IsEmpty() const { return FRoot->Children.empty(); }

    TOptionDisplay* Display(const QModelIndex& Index) const;
    // 0 for a top-level row.
    int Level(const QModelIndex& Index) const;
    // The first row (depth first) of the option Name; invalid when none.
    QModelIndex FindOption(const QString& Name) const;
    // The text of the "Value" column.
    static QString ValueText(const TOptionDisplay& Row);
    // The value list of a list option, split at commas only.
    static QStringList PickList(const TOptionDisplay& Row);

    // Steps an enumeration row to its next display value and applies it with
    // its links; false when the value cannot change on the page.
    bool StepEnumeration(const QModelIndex& Index);
    // Applies an integer, a list position or a text with links.
    void SetIntResult(const QModelIndex& Index, int Value);
    void SetStrResult(const QModelIndex& Index, const QString& Value);
    // A list option takes the position of Text in its list; false when the
    // list does not hold it.
    bool SetListChoice(const QModelIndex& Index, const QString& Text);

    // Writes the row into its option object; after a yes/no or named value
    // the options its links name follow when WithLinks is set.
    void ApplyValue(const QModelIndex& Index, bool WithLinks);
    // Sets every yes/no row its links name: a plain entry to "Yes" when the
    // option was switched on, a "!" entry to "No" when it was switched off.
    // The rows changed are applied without their own links. True when a row
    // changed.
    bool ApplyLinks(const QString& Links, bool SwitchedOn);

    // Marks every row whose caption does not contain Text (ignoring case);
    // an empty text marks none.
    void ApplyFilter(const QString& Text);
    bool IsFiltered(const QModelIndex& Index) const;
    // A marked row stays visible while a row below it is not marked.
    bool RowHidden(const QModelIndex& Index) const;

    // Told after each value written into an option object.
    std::function<void()> OnValueApplied;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    // The in-place list editor's choice, by its text.
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    struct TOptionNode {
        std::unique_ptr<TOptionDisplay> Row;
        TOptionNode* Parent = nullptr;
        int Position = 0;
        bool Filtered = false;
        std::vector<std::unique_ptr<TOptionNode>> Children;
    };

    void AddOptions(TPersistent* Object, TOptionNode* Parent, const TOptions* AllowedBy);
    bool SkipProperty(const TPropInfo& Prop, const TPersistent* Object, const TOptions* AllowedBy) const;
    TOptionNode* AddRow(TOptionNode* Parent, const TPropInfo& Prop, TPersistent* Object, int HoldPropsID,
                        int PropPos);
    const TPropInfo& PropOf(const TOptionDisplay& Row) const;
    void ReadValue(TOptionDisplay& Row) const;
    void WriteEnumeration(TOptionNode& Node, bool WithLinks);
    void ApplyNode(TOptionNode& Node, bool WithLinks);
    void RowChanged(const TOptionNode& Node);
    TOptionNode* NodeOf(const QModelIndex& Index) const;
    QModelIndex IndexOf(const TOptionNode& Node, int Column) const;
    void ForEachNode(const std::function<void(TOptionNode&)>& Visit) const;
    static bool HasShownChild(const TOptionNode& Node);

    std::unique_ptr<TOptionNode> FRoot;
    // The property tables of the objects listed, indexed by HoldPropsID.
    std::vector<const TPropList*> Properties;
};
