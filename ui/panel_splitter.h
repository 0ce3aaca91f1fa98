#pragma once
// A thin vertical bar at the left edge of a right-aligned side panel; dragging
// it widens or narrows that panel, never below the minimum width.

#include <QWidget>

class PanelSplitter : public QWidget {
    Q_OBJECT
public:
    explicit PanelSplitter(QWidget* parent = nullptr);
    // The panel right of the bar whose width the bar changes.
    void setPanel(QWidget* panel) { panel_ = panel; }
    QWidget* panel() const { return panel_; }
    void setMinimumPanelWidth(int width) { minimum_ = width; }
    int minimumPanelWidth() const { return minimum_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* panel_ = nullptr;
    int minimum_ = 100;
    int pressX_ = 0;
    int startWidth_ = 0;
    bool dragging_ = false;
};
