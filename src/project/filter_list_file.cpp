// Filter files: root "Filters", one "Filter" element with the list's
// settings in "FilterList" and the conditions as "FilterItem" elements.

#include "project/filter_list.h"

#include "project/persist/base_xml.h"

#include <QFileInfo>

namespace {

const QString RootElement = QStringLiteral("Filters");
const QString FilterElement = QStringLiteral("Filter");
const QString ListElement = QStringLiteral("FilterList");
const QString ItemElement = QStringLiteral("FilterItem");

} // namespace

bool TFilterList::ExportList(const QString& Filename) const
{
    // An empty name is refused before any XML is built, so nothing is written.
    if (Filename.isEmpty()) {
        throw EFilterListError("Cannot Save Filter with empty filename");
    }
    TBaseXML document;
    QDomElement root = document.NewDocument(RootElement);
    const QDomElement filter = root.appendChild(document.IX().createElement(FilterElement)).toElement();
    // When the collection save fails, this returns false before SaveToFile, so the existing file
    // is left as it was.
    if (!document.CollectionItemSave(ListElement, ItemElement, this, filter)) {
        return false;
    }
    document.SaveToFile(Filename);
    return true;
}

bool TFilterList::ImportList(const QString& Filename)
{
    if (!QFileInfo(Filename).isFile()) {
        throw EFilterListError("unknown file");
    }
    TBaseXML document;
    document.SetFilename(Filename);
    // A file that exists but that LoadFile rejects raises the same "unknown file" error as a
    // missing one.
    if (!document.LoadFile(Filename)) {
        throw EFilterListError("unknown file");
    }
    const QDomElement root = document.IX().documentElement();
    // The conditions are appended to the ones already held; the list is not cleared first.
    document.CollectionItemLoad(FilterElement, ItemElement, this, root);
    const QDomElement settings = document.GetNode(root, ListElement, true);
    // The result depends on the settings alone: it is false when no "FilterList" node is found,
    // even after conditions were appended above.
    return !settings.isNull() && document.ObjectLoad(settings, this, QString());
}
