// The main panel's designed layout: where each child sits in a panel of the designed size. The splitter bars are
// measured from these places (the stored offsets TreeOffset, LogoOffset and HorzOffset are distances from them),
// and the resize anchors are taken from the children's places once the panel has its real size.
//
// Left column: the genre tree above the picture display; right column: the current view above the song list; the
// information panel below both; the sliders, the transport buttons and the time labels along the bottom. The tree and the view end on one line, the
// song-list bar below it.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QSize>

namespace panellayout {

constexpr QSize kDesignedSize(800, 560);
// Every splitter bar is this thick.
constexpr int kBarThickness = 4;
// The least room the song-list bar leaves below itself.
constexpr int kSongListBarMinimum = 10;

constexpr QRect kGenreTree(0, 0, 200, 250);
constexpr QRect kStationsList(204, 0, 596, 250);
constexpr QRect kPictureDisplay(0, 254, 200, 120);
constexpr QRect kSongList(204, 254, 596, 120);
// The information panel across the whole width, between the song list and the transport row.
constexpr QRect kInfoPanel(0, 378, 800, 140);
constexpr QRect kVolumeSlider(8, 528, 160, 24);
constexpr QRect kPositionSlider(664, 528, 128, 24);
// The transport buttons in a row right of the volume slider (play, stop, record, pause, skip, skip-to, mute), then
// the played-time and recorded-time labels, each after its caption.
constexpr QRect kFirstButton(176, 524, 28, 28);
constexpr int kButtonStep = 30;
constexpr QRect kPlayedCaption(390, 530, 36, 20);
constexpr QRect kPlayedLabel(428, 530, 64, 20);
constexpr QRect kRecordedCaption(496, 530, 60, 20);
constexpr QRect kRecordedLabel(558, 530, 102, 20);
// Room between a caption and its value, and the least width the recorded time and size keep.
constexpr int kLabelSpace = 4;
constexpr int kLeastRecordedWidth = 60;

} // namespace panellayout
