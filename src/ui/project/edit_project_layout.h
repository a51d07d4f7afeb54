#pragma once

#include <QRect>

// The project editor's geometry as plain arithmetic on the sizes it is
// given, so that it can be checked without a window: the project panel in
// the editor, the header's field widths and labels, and the connection
// page's panels.

// The project panel inside the editor's client area of BaseWidth x
// BaseHeight, centred.
QRect EditProjectPanelRect(int BaseWidth, int BaseHeight);

// The widths of the header's labels as they would show.
struct TEditHeaderLabels {
    int Name = 0;
    int Type = 0;
    int Group = 0;
};

// The header's field widths and which labels show, for a header
// HeaderWidth wide.
struct TEditHeaderLayout {
    int NameWidth = 0;
    int TypeWidth = 0;
    int GroupWidth = 0;
    int SoundWidth = 0;   // follows the group combo
    bool NameLabel = false;
    bool TypeLabel = false;
    bool GroupLabel = false;   // the sound label shows with it
};

TEditHeaderLayout EditHeaderLayout(int HeaderWidth, const TEditHeaderLabels& Labels);

// What the connection page is and holds.
struct TEditConnectPageInput {
    int PageWidth = 0;
    int PageHeight = 0;
    int InsertHeight = 0;     // the height a panel asks for
    int ButtonRowHeight = 0;
    int FrameMinWidth = 0;    // the largest of the frames' minimum widths
    int FrameMinHeight = 0;
    bool DataCompare = false;
};

// Where the connection page puts its panels, button rows and the data
// compare line.
struct TEditConnectPageLayout {
    int Top = 0;
    int PanelWidth = 0;
    int PanelHeight = 0;
    int Gap = 0;   // between the two panels
    bool ShowDCInfo = false;
    int DCInfoTop = 0;
    int DCInfoWidth = 0;
};

TEditConnectPageLayout EditConnectPageLayout(const TEditConnectPageInput& Page);
