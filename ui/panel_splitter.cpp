/*
 * Resizes the side panel from the bar: a press stores the pointer's global x and the panel's
 * width, and each move sets the width from that start until the release.
 */
#include "ui/panel_splitter.h"

#include <QMouseEvent>

#include <algorithm>

PanelSplitter::PanelSplitter(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(4);
    setCursor(Qt::SplitHCursor);
}

void PanelSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !panel_)
        return;
    dragging_ = true;
    pressX_ = event->globalPosition().toPoint().x();
    startWidth_ = panel_->width();
}

void PanelSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !panel_)
        return;
    // The panel stands right of the bar: moving the bar left widens it.
    const int dx = event->globalPosition().toPoint().x() - pressX_;
    // For example, a start width of 200 and a dx of -30 give 230.
    panel_->setFixedWidth(std::max(minimum_, startWidth_ - dx));
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}
