// The main panel's picture display: the station logo, the album cover or the song's own picture. It is the
// picture control of the UI framework under a class of its own, so that the panel's menus and drops can tell it
// from the other picture controls; it draws and loads exactly as they do.
#pragma once

#include "uiframework/browser/image_display.h"

class CKvStreamerImageDisplay : public CImageDisplay
{
    Q_OBJECT
public:
    explicit CKvStreamerImageDisplay(QWidget* parent = nullptr);
    ~CKvStreamerImageDisplay() override;

    void Draw(QPainter& painter, QRect rect) const override;
};
