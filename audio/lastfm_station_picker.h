// How a Last.fm stream asks a person which artist, tag or user to tune to. The user interface installs its
// pickers at start-up (mainwindow/lastfm); without one every question is answered Cancel, so a stream of a
// program without windows tunes only to complete addresses. Called on the user-interface thread only.
#pragma once

#include <memory>

#include <QtCore/QString>

enum class ELastFmStationKind { Artist, Tag, User };

class ILastFmStationPicker
{
public:
    virtual ~ILastFmStationPicker() = default;
    // `title`: the window title (empty: the default); `value` comes in as the preset and goes out as the choice.
    // False is Cancel.
    virtual bool PickLastFmStation(ELastFmStationKind kind, const QString& title, QString& value) = 0;
};

// Installs the picker (null: none) and answers the previous one.
std::shared_ptr<ILastFmStationPicker> SetLastFmStationPicker(std::shared_ptr<ILastFmStationPicker> picker);
std::shared_ptr<ILastFmStationPicker> GetLastFmStationPicker();
