// A level bar: colour gradients (zones) across its width, shown up to the current level and covered with a grid.
// With solid filling each zone is filled plainly with its second colour. A click asks the parent to switch its
// meter display (UM_TOGGLE_METERS, posted).
#pragma once

#include <vector>

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class CXGradientZoneBar : public QWidget
{
    Q_OBJECT
public:
    struct Zone
    {
        QColor first;
        QColor second;
        int share = 0; // percent of the bar
    };
    enum GridStyle { NoGrid = 0, GridAndBorder = 4 };

    explicit CXGradientZoneBar(QWidget* parent = nullptr);

    void SetZones(const std::vector<Zone>& zones, bool redraw);
    const std::vector<Zone>& GetZones() const { return m_zones; }

    // Left and right edges of each zone for a bar `width` wide: each zone ends share x width / 100 after the
    // previous one, the last at the right edge.
    static std::vector<std::pair<int, int>> ZoneSpans(const std::vector<Zone>& zones, int width);
    // X positions of the grid lines: every width / (divisions x zones) pixels; none without zones or divisions.
    static std::vector<int> GridLines(int width, int divisions, int zoneCount);

    QColor m_backgroundColor; // invalid: no fill
    QColor m_gridColor;
    int m_divisions = 10;
    int m_level = 100;
    int m_gridStyle = NoGrid;
    bool m_solidFill = false;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<Zone> m_zones;
};
