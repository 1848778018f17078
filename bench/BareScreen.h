#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTime>
#include <vector>

// The yardstick of a panel's paint: what a skilled engineer would draw by hand
// for the same screen, straight onto an image of the panel's size with
// QPainter, without widgets or models. The rows hold what the bare statements
// read.
struct BareBoardRow {
    int asztal = 0;
    QString name;
    QString waiter;
    bool occupied = false;
    bool payAtOnce = false;
    bool ready = false;
};

struct BareLine {
    int key = 0;
    int bill = 0;
    QString item;
    int qty = 0;
    double price = 0;
    QTime recorded;
    bool ready = false;
};

struct BareFloorTable {
    QRect place;
    QString name;
    QString waiter;
    bool occupied = false;
    double openTotal = 0;
    QTime firstOpen;
};

// The board with the current table marked, the current table's open lines,
// its bill total and, when given, the cash-register group totals.
void PaintBareBoard(QImage& image, const std::vector<BareBoardRow>& board, int currentTable,
                    const std::vector<BareLine>& lines, double total,
                    const std::vector<std::pair<QString, double>>& groups = {});

// "Asztaltérkép": every table in its box, scaled to the image.
void PaintBareFloorPlan(QImage& image, const std::vector<BareFloorTable>& tables, const QTime& now);
