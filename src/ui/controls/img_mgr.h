#pragma once

#include <QObject>

class TImageList;

// The shared image lists every window takes its pictures from by index:
// PNGList24 (tool bar images), PNGList16, plSmall (row states and marks),
// piObjList16 (object kinds) and ilProjectGroup (project rows). The images
// are drawn by the program itself when the lists are made; an index that
// no window uses holds a plain grey dot, so that every image keeps its
// index.
class TfImgMgr : public QObject {
    Q_OBJECT

public:
    explicit TfImgMgr(QObject* Parent = nullptr);

    TImageList* PNGList24() const { return FPNGList24; }
    TImageList* PNGList16() const { return FPNGList16; }
    TImageList* plSmall() const { return FplSmall; }
    TImageList* piObjList16() const { return FpiObjList16; }
    TImageList* ilProjectGroup() const { return FilProjectGroup; }

private:
    TImageList* FPNGList24;
    TImageList* FPNGList16;
    TImageList* FplSmall;
    TImageList* FpiObjList16;
    TImageList* FilProjectGroup;
};

// The lists of the run, made on first use (main thread, with the
// application's GUI running).
TfImgMgr& ImgMgr();
