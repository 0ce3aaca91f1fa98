#pragma once
// The synthetic boards of the painting benchmarks: a 160 x 100 mm board
// with n elements of every kind spread over it. The paint tests draw the
// same boards, so that what is measured is also what is checked.

#include <random>
#include <utility>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"

inline void BuildBenchBoard(int n)
{
    AddBoard("Bench", 1600000, 1000000);
    CurrentBoardRecord()->LayerVisible.fill(1);
    ObjectList->Reserve(n);
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> ux(20000, 1580000), uy(-980000, -20000);
    for (int i = 0; i < n; ++i) {
        const double x = ux(rng), y = uy(rng);
        TObjekt* e = ObjectList->Add();
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {
            e->InitTrack(3000, i % 2 ? LayerC1 : LayerC2);
            e->AddPoint(FloatPoint(x, y));
            e->AddPoint(FloatPoint(x + 15000, y));
            e->AddPoint(FloatPoint(x + 25000, y - 10000));
            break;
        }
        case 4:
        case 5:
            e->InitPad(FloatPoint(x, y), LayerC1, 8000, 4000, i % 4 == 0 ? FormRound : FormSquare);
            e->Via = i % 20 == 5 ? 1 : 0;
            break;
        case 6:
        case 7:
            e->InitSmdPad(FloatPoint(x, y), 12000, 6000, LayerC1);
            break;
        case 8:
            e->InitCircle(FloatPoint(x, y), 10000, 8000, LayerS1);
            break;
        default:
            e->InitZone(1000, LayerC2);
            for (auto [dx, dy] : {std::pair{0, 0}, {20000, 0}, {20000, -15000}, {0, -15000}})
                e->AddPoint(FloatPoint(x + dx, y + dy));
            break;
        }
        e->Clearance = 4000;
    }
}
