// The scene painter both players share: text laid out on the backend's metrics (here a font
// whose every character is 10 px wide at 20 px) wraps at word ends inside the rectangle, starts
// new lines where the text says so, and its box leaves out a line's last space; drawing calls
// are recorded as commands, invisible ones not at all; the canvas maps to any output centred.
#include "app/scene/ScenePainter.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tebrun;

namespace {

class FixedPainter : public ScenePainter {
public:
    void endFrame() override {}

protected:
    bool measure(const std::string& text, int px, bool, int& w, int& h) override {
        w = static_cast<int>(text.size()) * px / 2;
        h = px + px / 4;
        return !text.empty();
    }
    int lineSkip(int px, bool) override { return px + px / 4; }
};

TEST(ScenePainter, LaysTextOutInLinesThatFit) {
    FixedPainter p;
    p.setOutputSize(720, 1280);  // scale 1
    TextStyle st;
    st.size = 20;
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;  // each line's words as drawn
        int widest;                      // inked width of the widest line
    };
    const Case cases[] = {
        {"one two three", 500, {"one two three"}, 130},
        {"one two three", 80, {"one two ", "three"}, 70},      // "one two" inked: 7 chars
        {"one two three", 30, {"one ", "two ", "three"}, 50},  // a word wider than the box keeps its line
        {"first\nsecond", 500, {"first", "second"}, 60},
        {"<color=lime>12</color> <size=40>ab</size>", 500, {"12 ab"}, 30 + 40},
    };
    for (const Case& c : cases) {
        const TextLayout l = p.layout(c.text, FRect{0, 0, c.width, 300}, st);
        ASSERT_EQ(l.lines.size(), c.lines.size()) << c.text;
        int widest = 0;
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            std::string joined;
            for (const auto& it : l.lines[i].items) joined += it.text;
            EXPECT_EQ(joined, c.lines[i]) << c.text;
            widest = std::max(widest, l.lines[i].inked);
        }
        EXPECT_EQ(widest, c.widest) << c.text;
    }
}

TEST(ScenePainter, TextBoxFollowsAlignmentAndScale) {
    FixedPainter p;
    p.setOutputSize(360, 640);  // half scale: 20 canvas px are 10 output px
    TextStyle st;
    st.size = 20;
    const FRect r{100, 100, 400, 100};
    st.align = Align::Left;
    FRect b = p.textBox("abcd ", r, st);
    EXPECT_FLOAT_EQ(b.x, 100);
    EXPECT_FLOAT_EQ(b.w, 40);  // 4 characters of 5 output px, the last space not counted
    EXPECT_FLOAT_EQ(b.h, 24);  // a 12 px line at half scale
    EXPECT_FLOAT_EQ(b.y, 100 + (100 - 24) / 2.0f);
    st.align = Align::Right;
    EXPECT_FLOAT_EQ(p.textBox("abcd", r, st).x, 500 - 40);
    st.align = Align::Center;
    EXPECT_FLOAT_EQ(p.textBox("abcd", r, st).x, 100 + (400 - 40) / 2.0f);
    EXPECT_FLOAT_EQ(p.textBox("", r, st).w, 0);
}

TEST(ScenePainter, RecordsVisibleCallsAndMapsTheCanvas) {
    FixedPainter p;
    p.setOutputSize(1000, 1280);  // wider than the portrait canvas: bars left and right
    EXPECT_FLOAT_EQ(p.scale(), 1);
    p.beginFrame(Rgba{0, 0, 0, 255});
    p.fill(FRect{0, 0, 10, 10}, Rgba{1, 2, 3, 0});           // transparent: nothing
    p.roundRect(FRect{0, 0, 0, 10}, 4, Rgba{1, 2, 3, 255});  // empty: nothing
    p.text("", FRect{0, 0, 10, 10}, TextStyle{});
    p.fill(FRect{0, 0, 10, 10}, Rgba{1, 2, 3, 255});
    p.ring(FRect{0, 0, 10, 10}, 3, 1, Rgba{1, 2, 3, 255});
    p.text("x", FRect{0, 0, 10, 10}, TextStyle{}, 0.5f);
    ASSERT_EQ(p.commands().size(), 3u);
    EXPECT_EQ(p.commands()[0].kind, DrawCmd::Fill);
    EXPECT_EQ(p.commands()[1].kind, DrawCmd::Ring);
    EXPECT_EQ(p.commands()[2].kind, DrawCmd::Text);
    const PixelRect px = p.toPixels(FRect{0, 0, 720, 1280});
    EXPECT_EQ(px.x, 140);
    EXPECT_EQ(px.w, 720);
    float cx = 0, cy = 0;
    p.toCanvas(140 + 360, 640, cx, cy);
    EXPECT_FLOAT_EQ(cx, 360);
    EXPECT_FLOAT_EQ(cy, 640);
}

}  // namespace
