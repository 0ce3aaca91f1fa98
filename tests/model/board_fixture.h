/*
 * Sets up a fresh document holding one 1600000 by 1000000 board before each test, resets the
 * shared state afterwards, and offers static builders that add pads, SMD pads, tracks and texts to
 * any element list. A test builds its elements, links them with connect, runs the code under test
 * and compares lists through describe, which turns each element into one line of text.
 */
#pragma once
// A document with one current board and small builders for its elements,
// shared by the document, undo, component and board tests.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/undo.h"

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both global states are reset before the board is added, and the modified flag is cleared
        // after it, so a test sees only its own changes.
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        DocumentModified = 0;
    }
    void TearDown() override
    {
        // Reset again so no board or element carries over into the next test.
        ResetDocumentState();
        ResetCommonState();
    }

    static TObjekt* addPad(TObjectList& list, float x, float y, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = list.Add();
        // A round 8000 by 4000 pad with the default clearance; addSmd below sets no clearance.
        e->InitPad({x, y}, layer, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        return e;
    }
    static TObjekt* addSmd(TObjectList& list, float x, float y, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = list.Add();
        e->InitSmdPad({x, y}, 10000, 6000, layer);
        return e;
    }
    static TObjekt* addTrack(TObjectList& list, std::vector<TFloatPoint> pts, std::uint8_t layer = LayerC1,
                             std::int32_t width = 2540)
    {
        TObjekt* e = list.Add();
        e->InitTrack(width, layer);
        e->Points = std::move(pts);
        return e;
    }
    static TObjekt* addText(TObjectList& list, const std::string& text, std::uint8_t layer = LayerS1)
    {
        TObjekt* e = list.Add();
        e->InitText({0, 0}, text, 0, 20000, 1, 1, layer, 0, 0);
        for (int i = 0; i < 2; ++i) {
            // Two short vertical strokes at x = 0 and x = 1 give every built text a stroke count
            // of 2 to compare.
            TObjekt* s = e->Strokes.Add();
            s->InitTrack(1000, layer);
            s->Points = {{float(i), 0}, {float(i), 100}};
        }
        return e;
    }
    static void connect(TObjekt* a, TObjekt* b)
    {
        // The link goes both ways, so each element lists the other.
        a->Connections.push_back(b);
        b->Connections.push_back(a);
    }

    // A readable picture of a list: every element with its references given
    // as indices into the same list (-1 for a reference outside it).
    static std::vector<std::string> describe(const TObjectList& list)
    {
        std::vector<std::string> out;
        for (const TObjekt* e : list) {
            std::ostringstream s;
            s << int(e->Kind) << " L" << int(e->Layer) << " (" << e->Pos.X << "," << e->Pos.Y << ") sel"
              << int(e->Selected) << " c" << e->ComponentId << " pts";
            for (const TFloatPoint& p : e->Points)
                s << " " << p.X << "/" << p.Y;
            s << " g";
            for (std::int32_t g : e->Groups)
                s << " " << g;
            s << " conn";
            for (const TObjekt* t : e->Connections)
                s << " " << list.IndexOf(t);
            // -2 marks an absent route pad, kept apart from the -1 of a pad outside the list.
            s << " route " << (e->RoutePad1() ? list.IndexOf(e->RoutePad1()) : -2) << " "
              << (e->RoutePad2() ? list.IndexOf(e->RoutePad2()) : -2) << " strokes " << e->Strokes.Count() << " '"
              << e->Text << "'";
            out.push_back(s.str());
        }
        return out;
    }
};
