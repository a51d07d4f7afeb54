// The project list file: its groups, remembered servers and projects.

#include "../fuzz_targets.h"

#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/xml_project_list.h"

void FuzzProjectListFile(TFuzzBytes Data)
{
    const QString path = WriteFuzzFile(QStringLiteral("SZSS_ProjectList.xml"), Data);
    ExpectOnlyProjectErrors([&] {
        // The groups, servers and project list are loaded in this order, by one reader set to the
        // one file, each into a fresh container of its own.
        TXMLProjectList reader;
        reader.SetFilename(path);
        TProjectGroups groups;
        reader.LoadGroups(&groups);
        TServerList servers;
        reader.LoadServers(&servers);
        TProjectList list;
        reader.LoadList(&list);
    });
}
