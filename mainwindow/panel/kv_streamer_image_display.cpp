/*
 * Construction and painting go straight to the base picture control, so changes to
 * CImageDisplay::Draw show here too.
 */
#include "mainwindow/panel/kv_streamer_image_display.h"

CKvStreamerImageDisplay::CKvStreamerImageDisplay(QWidget* parent)
    : CImageDisplay(parent)
{
}

CKvStreamerImageDisplay::~CKvStreamerImageDisplay() = default;

void CKvStreamerImageDisplay::Draw(QPainter& painter, QRect rect) const
{
    CImageDisplay::Draw(painter, rect);
}
