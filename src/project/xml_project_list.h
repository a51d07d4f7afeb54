#pragma once

#include "project/persist/base_xml.h"

#include <memory>

class TProjectGroups;
class TProjectList;
class TServerList;

// The project list file ("SZSS_ProjectList.xml" in the project folder): the
// project list with its display settings, the project groups and the
// remembered servers. The caller sets the document's file name first.
class TXMLProjectList : public TBaseXML {
public:
    TXMLProjectList();
    ~TXMLProjectList() override;

    // Each appends the file's items to the collection; false when the file
    // does not exist or lacks the collection. Throws EBaseXMLError when no
    // file name is set or the file does not parse.
    bool LoadGroups(TProjectGroups* ProjectGroups);
    bool LoadServers(TServerList* ServerList);
    bool LoadList(TProjectList* ProjectList);

    // Writes whatever of the three is given; without a list the copy last
    // loaded or saved is written. Unpersisted filters, temporary entries and
    // passwords the user did not ask to keep never reach the file. False,
    // writing nothing, when no file name is set or its folder is missing.
    bool Save(TProjectList* ProjectList, TProjectGroups* ProjectGroups, TServerList* ServerList);

    const TProjectList& BackupList() const { return *FBackupList; }

private:
    void ResetDocument();

    std::unique_ptr<TProjectList> FBackupList;
};
