/*
 * Checks how controls built from skin markup are painted: colours, gradients, borders, nine-part,
 * tiled and scaled images, alpha, progress fills, per-state images and text colours, high contrast
 * and draw order. A fixture builds a control tree into its own paint manager, lays it out at the
 * origin and paints it onto a fresh white canvas. Tests then read single pixels from that canvas.
 * For draw order, a recording surface logs each drawing call as text instead. The image archive is
 * loaded once per suite into the shared skin resources, so every test draws from the same set of
 * images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/archive/skin_resources.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"
#include "toolkit/render/gdi_surface.h"
#include "toolkit/skin_fixtures.h"
#include "toolkit/window/layout_builder.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {
namespace {

using testing::MakeBmp;
using testing::SolidBmp;

// One colour per 100-pixel quarter of strip.bmp, in state order; tests mask off the alpha byte
// because canvas pixels are compared as 0xRRGGBB.
constexpr std::uint32_t kStripColors[] = {0xFF110000, 0xFF002200, 0xFF000033, 0xFF444444};

// A frame image: corners blue, edges green, the centre `centre`, the corners `corner` pixels wide.
std::vector<std::uint8_t> FrameBmp(int size, int corner, std::uint32_t centre) {
    // With size 30 and corner 5, the pixels with x or y below 5 or at 25 and above form the
    // border. (2,2) is blue corner, (10,2) is green edge and (10,10) is the centre.
    return MakeBmp(size, size, [=](int x, int y) -> std::uint32_t {
        const bool edgeX = x < corner || x >= size - corner, edgeY = y < corner || y >= size - corner;
        if (edgeX && edgeY) return 0xFF0000FF;
        return edgeX || edgeY ? 0xFF00FF00 : centre;
    });
}

// The pick images are 4, 5, 6 and 8 pixels square, which is 4 × scale/100, each in its own colour,
// so a test can tell which one was drawn. Only strip.bmp is deflated; every other entry is stored.
std::vector<std::uint8_t> SkinArchive() {
    return testing::ZipBuilder()
        .Add("nine.bmp", FrameBmp(30, 5, 0xFFFF0000))
        .Add("nine@200.bmp", FrameBmp(60, 10, 0xFF00FFFF))
        .Add("plain.bmp", FrameBmp(30, 5, 0xFFFF0000))
        .Add("strip.bmp", MakeBmp(400, 30, [](int x, int) { return kStripColors[x / 100]; }), true)
        .Add("tile.bmp", MakeBmp(10, 10, [](int x, int) { return x < 5 ? 0xFFAA0000u : 0xFF00AA00u; }))
        .Add("half.bmp", MakeBmp(200, 12, [](int x, int) { return x < 100 ? 0xFF0000AAu : 0xFFAA00AAu; }))
        .Add("glass.bmp", SolidBmp(1, 1, 0x80000000))
        .Add("red.bmp", SolidBmp(4, 4, 0xFFFF0000))
        .Add("pick.bmp", SolidBmp(4, 4, 0xFF100000))
        .Add("pick@125.bmp", SolidBmp(5, 5, 0xFF200000))
        .Add("pick@150.bmp", SolidBmp(6, 6, 0xFF300000))
        .Add("pick@200.bmp", SolidBmp(8, 8, 0xFF400000))
        .Add("lines.bmp", SolidBmp(16, 4, 0xFFFF0000))
        .Add("lines@200.bmp", MakeBmp(32, 8, [](int x, int) { return x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu; }))
        .Build();
}

// Controls built from markup, laid out at the origin and painted onto a white memory bitmap.
class PaintingTest : public ::testing::Test {
protected:
    // The archive lives on the heap for the whole suite and is freed in TearDownTestSuite only
    // after the resources have been reset. Resetting first keeps images from an earlier suite out
    // of these tests.
    static void SetUpTestSuite() {
        archive_ = new std::vector<std::uint8_t>(SkinArchive());
        SkinResources::Get().ResetForTesting();
        SkinResources::Get().SetResourceZipBuffer(*archive_, nullptr);
    }
    // Resets the shared resources before deleting the buffer they were given, in the reverse order
    // of set-up.
    static void TearDownTestSuite() {
        SkinResources::Get().ResetForTesting();
        delete archive_;
    }

    // Each call attaches a new root to the same manager and lays it out at (0,0) with the given
    // size. It also records that size so Paint makes a canvas to match. A markup error is reported
    // through the failing EXPECT_NE.
    CControlUI* Build(const std::wstring& markup, int width, int height) {
        LayoutBuilder builder;
        std::unique_ptr<CControlUI> built = builder.BuildFromXml(markup, nullptr, nullptr, &manager_);
        EXPECT_NE(built, nullptr) << builder.GetMarkupError().message;
        CControlUI* root = built.get();
        manager_.AttachRoot(std::move(built));
        root->PlaceControl({0, 0, width, height}, false);
        width_ = width;
        height_ = height;
        return root;
    }

    // Makes a new canvas on every call and clears it to white, so a pixel the controls leave
    // untouched reads 0xFFFFFF.
    void Paint() {
        canvas_ = std::make_unique<Canvas>(width_, height_);
        canvas_->Clear(0xFFFFFF);
        manager_.PaintTo(*canvas_, {0, 0, width_, height_});
    }

    // Gives the canvas pixel as 0xRRGGBB; the expectations compare without an alpha byte.
    std::uint32_t At(int x, int y) const { return canvas_->ColorAt(x, y); }

    static std::vector<std::uint8_t>* archive_;
    CPaintManagerUI manager_;
    std::unique_ptr<Canvas> canvas_;
    int width_ = 0;
    int height_ = 0;
};

std::vector<std::uint8_t>* PaintingTest::archive_ = nullptr;

// Extract one channel from a 0xRRGGBB value; Blue takes the low byte.
int Red(std::uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// A bkcolor with alpha 0x80 over white leaves about 255 × (1 − 128/255) ≈ 127 of the white's red,
// while blue stays 255.
TEST_F(PaintingTest, SolidAndTranslucentBackgrounds) {
    Build(L"<Control bkcolor=\"#FF0000FF\"/>", 20, 20);
    Paint();
    EXPECT_EQ(At(10, 10), 0x0000FFu);
    Build(L"<Control bkcolor=\"#800000FF\"/>", 20, 20);
    Paint();
    EXPECT_NEAR(Red(At(10, 10)), 127, 1) << "half of the white below shows through";
    EXPECT_EQ(Blue(At(10, 10)), 255);
}

// 160 rows in 16 bands gives 10 rows per band, and red steps by 0xF0/15 = 0x10 per band. Row 15
// lies in band 1, which is 0x10, and row 155 lies in band 15, which is 0xF0.
TEST_F(PaintingTest, SixteenBandGradient) {
    Build(L"<Control bkcolor=\"#FF000000\" bkcolor2=\"#FFF00000\"/>", 10, 160);
    Paint();
    EXPECT_EQ(At(5, 5), 0x000000u);
    EXPECT_EQ(At(5, 15), 0x100000u) << "second of 16 bands, 10 rows each";
    EXPECT_EQ(At(5, 155), 0xF00000u);
}

// Each half is 80 pixels in 8 bands of 10. The left half rises from 0 by 0x20 per band to 0xE0 at
// x 70–79. The right half starts back at 0xE0 (x 80–89), so x 95 is 0xC0 and x 155 is 0.
TEST_F(PaintingTest, EightPlusEightBandGradientHorizontal) {
    Build(L"<Control bkcolor=\"#FF000000\" bkcolor2=\"#FFE00000\" bkcolor3=\"#FF000000\" gradient=\"HOR\"/>", 160, 10);
    Paint();
    EXPECT_EQ(At(5, 5), 0x000000u);
    EXPECT_EQ(At(75, 5), 0xE00000u) << "the last band of the left half reaches the middle colour";
    EXPECT_EQ(At(85, 5), 0xE00000u);
    EXPECT_EQ(At(95, 5), 0xC00000u);
    EXPECT_EQ(At(155, 5), 0x000000u);
}

// A left border of 2 covers x 0–1 and a bottom border of 1 covers row 19; the top and right sides
// keep the white canvas.
TEST_F(PaintingTest, PerSideBorderDrawsOnlyThatSide) {
    Build(L"<Control leftbordersize=\"2\" bottombordersize=\"1\" bordercolor=\"#FFFF0000\"/>", 20, 20);
    Paint();
    EXPECT_EQ(At(0, 10), 0xFF0000u);
    EXPECT_EQ(At(1, 10), 0xFF0000u);
    EXPECT_EQ(At(2, 10), 0xFFFFFFu);
    EXPECT_EQ(At(10, 0), 0xFFFFFFu);
    EXPECT_EQ(At(19, 10), 0xFFFFFFu);
    EXPECT_EQ(At(10, 19), 0xFF0000u);
}

// The 30-pixel image is stretched to 200×30 with 5-pixel corners. x 0–4 is corner, x 5–194 is top
// edge or red centre, and x 195–199 is the right corner.
TEST_F(PaintingTest, NinePartKeepsCornersAndStretchesTheMiddle) {
    Build(L"<Control bkimage=\"file='nine.bmp' corner='5,5,5,5'\"/>", 200, 30);
    Paint();
    EXPECT_EQ(At(2, 2), 0x0000FFu);
    EXPECT_EQ(At(197, 27), 0x0000FFu);
    EXPECT_EQ(At(5, 2), 0x00FF00u) << "corners stay 5 pixels wide";
    EXPECT_EQ(At(100, 2), 0x00FF00u);
    EXPECT_EQ(At(2, 15), 0x00FF00u);
    EXPECT_EQ(At(100, 15), 0xFF0000u);
    EXPECT_EQ(At(194, 15), 0xFF0000u);
    // With hole='true' the centre part is skipped and the canvas shows through, while the edges
    // are still drawn.
    Build(L"<Control bkimage=\"file='nine.bmp' corner='5,5,5,5' hole='true'\"/>", 200, 30);
    Paint();
    EXPECT_EQ(At(100, 15), 0xFFFFFFu);
    EXPECT_EQ(At(100, 2), 0x00FF00u);
}

TEST_F(PaintingTest, AtTwiceTheScaleTheImageMadeForItIsUsedOrThePlainOneMeasuredInItsPixels) {
    manager_.SetScalePercent(200);
    Build(L"<Control bkimage=\"file='nine.bmp' corner='5,5,5,5'\"/>", 400, 60);
    Paint();
    EXPECT_EQ(At(100, 30), 0x00FFFFu) << "nine@200.bmp is drawn";
    EXPECT_EQ(At(7, 7), 0x0000FFu) << "its corners are 10 pixels";
    Build(L"<Control bkimage=\"file='plain.bmp' corner='5,5,5,5'\"/>", 400, 60);
    Paint();
    EXPECT_EQ(At(100, 30), 0xFF0000u);
    EXPECT_EQ(At(2, 2), 0x0000FFu);
    EXPECT_EQ(At(7, 30), 0xFF0000u) << "the plain image's 5-pixel corners are not taken as 10";
}

// A skin draws its images at a few scales: each scale takes its own, one between takes the
// nearest larger (drawn smaller), one above them all the largest, and an image the skin has only
// at 100 % is drawn at every scale. The image fills the control whichever it is.
TEST_F(PaintingTest, EachScaleDrawsTheImageMadeForItOrTheNearestLarger) {
    // One run per case: the scale, the image name, and the colour the whole control must show.
    struct Case {
        int scale;
        const wchar_t* image;
        std::uint32_t expected;
    };
    // pick.bmp exists at 100, 125, 150 and 200 %. At 175 % the nearest larger one, 200, is used,
    // and at 225 or 500 % the largest, 200. red.bmp exists only at 100 % and is drawn at every
    // scale.
    const Case cases[] = {
        {100, L"pick.bmp", 0x100000}, {125, L"pick.bmp", 0x200000}, {150, L"pick.bmp", 0x300000},
        {175, L"pick.bmp", 0x400000}, {200, L"pick.bmp", 0x400000}, {225, L"pick.bmp", 0x400000},
        {500, L"pick.bmp", 0x400000}, {150, L"red.bmp", 0xFF0000},  {500, L"red.bmp", 0xFF0000},
    };
    for (const Case& c : cases) {
        manager_.SetScalePercent(c.scale);
        // The control is as large as the image made for that scale: 125 gives 5, 175 gives 7, and
        // 500 gives 20.
        const int side = 4 * c.scale / 100;
        Build(L"<Control bkimage=\"" + std::wstring(c.image) + L"\"/>", side, side);
        Paint();
        // The two corners and the centre must all show the expected colour, so the image fills the
        // control and is not drawn at its own size.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{side - 1, side - 1}, std::pair{side / 2, side / 2}}) {
            EXPECT_EQ(At(x, y), c.expected) << c.scale << " % at " << x << "," << y;
        }
    }
}

// A window's paint resources, counting the images they are asked to find by name.
class LookupCountingResources : public SurfaceResources {
public:
    // Forwards every call to the window's paint resources and only adds a count of FindImage
    // calls.
    explicit LookupCountingResources(WindowPaintResources& painting) : painting_(painting) {}
    const DecodedImage* FindImage(const std::wstring& name, const std::wstring& resourceType,
                                  std::uint32_t mask) override {
        ++lookups;
        return painting_.FindImage(name, resourceType, mask);
    }
    std::uint64_t ImageSet() const override { return painting_.ImageSet(); }
    HFONT FontFor(int id) override { return painting_.FontFor(id); }
    int ScalePercent() const override { return painting_.ScalePercent(); }
    int lookups = 0;

private:
    WindowPaintResources& painting_;
};

// Painting finds an image by name once at a scale and then draws it from the description's
// binding; a new scale lets the bound image go, so the new scale's own image is drawn.
TEST_F(PaintingTest, ImagesAreFoundByNameOnceAScale) {
    CPaintManagerUI manager;
    LookupCountingResources counting(manager.Painting());
    LayoutBuilder builder;
    std::unique_ptr<CControlUI> built = builder.BuildFromXml(L"<Control bkimage=\"pick.bmp\"/>", nullptr, nullptr, &manager);
    ASSERT_NE(built, nullptr);
    CControlUI* root = built.get();
    manager.AttachRoot(std::move(built));
    // Paints through DoPaint on a GdiSurface over the counting resources, so every lookup by name
    // during the paint is counted. The root is placed again at the scale's side length (4, or 8 at
    // 200 %) before each paint.
    const auto paintAt = [&](int scale) {
        manager.SetScalePercent(scale);
        const int side = 4 * scale / 100;
        root->PlaceControl({0, 0, side, side}, false);
        Canvas canvas(side, side);
        canvas.Clear(0xFFFFFF);
        GdiSurface surface(canvas, counting);
        root->DoPaint(surface, {0, 0, side, side});
        return canvas.ColorAt(side / 2, side / 2);
    };
    EXPECT_EQ(paintAt(100), 0x100000u);
    const int lookupsAfterFirstPaint = counting.lookups;
    EXPECT_GT(lookupsAfterFirstPaint, 0);
    EXPECT_EQ(paintAt(100), 0x100000u);
    // A repeat paint at the same scale must not look anything up again; it draws from the image
    // already bound to the description.
    EXPECT_EQ(counting.lookups, lookupsAfterFirstPaint) << "the second paint looked an image up by name";
    EXPECT_EQ(paintAt(200), 0x400000u) << "the image bound at 100 % was drawn at 200 %";
}

// Drawn at 175 % from its 200 % image, a pattern of one-pixel lines is blended, not cut into
// a coarser pattern of whole lines as picking the nearest pixel would.
TEST_F(PaintingTest, ShrinkingBlendsNeighbouringPixels) {
    manager_.SetScalePercent(175);
    Build(L"<Control bkimage=\"lines.bmp\"/>", 28, 7);
    Paint();
    int blended = 0;
    for (int x = 0; x < 28; ++x) {
        const int red = Red(At(x, 3));
        // A red between 0x30 and 0xD0 counts as a blend of a black and a white column; at least 10
        // of the 28 pixels in row 3 must be such blends.
        if (red > 0x30 && red < 0xD0) ++blended;
    }
    EXPECT_GE(blended, 10);
}

// tile.bmp is 10×10, left half 0xAA0000 and right half 0x00AA00, repeated without scaling. At x 24
// the offset into the tile is 24 mod 10 = 4, so the cut last tile still shows its left half.
TEST_F(PaintingTest, TilesRepeatUnscaledAndTheLastIsCut) {
    Build(L"<Control bkimage=\"file='tile.bmp' xtiled='true' ytiled='true'\"/>", 25, 15);
    Paint();
    EXPECT_EQ(At(2, 2), 0xAA0000u);
    EXPECT_EQ(At(7, 2), 0x00AA00u);
    EXPECT_EQ(At(12, 12), 0xAA0000u);
    EXPECT_EQ(At(24, 2), 0xAA0000u);
}

// glass.bmp is black with alpha 0x80, so about half of the white shows through (red ≈ 127). Opaque
// red with fade 128 keeps red at 255 and lets about half of the white's blue through.
TEST_F(PaintingTest, PerPixelAlphaAndFade) {
    Build(L"<Control bkimage=\"glass.bmp\"/>", 10, 10);
    Paint();
    EXPECT_NEAR(Red(At(5, 5)), 127, 1);
    Build(L"<Control bkimage=\"file='red.bmp' fade='128'\"/>", 10, 10);
    Paint();
    EXPECT_EQ(Red(At(5, 5)), 255);
    EXPECT_NEAR(Blue(At(5, 5)), 127, 1);
}

// A quarter of the 200-pixel bar is 50 pixels, so x 50 stays white. Stretched, the 200-pixel
// half.bmp is squeezed into x 0–49, and its purple half starts near x 25. Unstretched, x 0–49
// shows the image's own first 50 pixels, all blue. At value 0 nothing is drawn.
TEST_F(PaintingTest, ProgressFillsAQuarterStretchedOrRevealed) {
    Build(L"<Progress foreimage=\"half.bmp\" value=\"25\"/>", 200, 12);
    Paint();
    EXPECT_EQ(At(10, 6), 0x0000AAu);
    EXPECT_EQ(At(30, 6), 0xAA00AAu) << "the whole image squeezed into 50 pixels";
    EXPECT_EQ(At(49, 6), 0xAA00AAu);
    EXPECT_EQ(At(50, 6), 0xFFFFFFu);
    Build(L"<Progress foreimage=\"half.bmp\" value=\"25\" isstretchfore=\"false\"/>", 200, 12);
    Paint();
    EXPECT_EQ(At(30, 6), 0x0000AAu) << "revealed: the image's own first 50 pixels";
    EXPECT_EQ(At(49, 6), 0x0000AAu);
    EXPECT_EQ(At(50, 6), 0xFFFFFFu);
    Build(L"<Progress foreimage=\"half.bmp\" value=\"0\"/>", 200, 12);
    Paint();
    EXPECT_EQ(At(0, 6), 0xFFFFFFu);
}

// Delivers one event straight to the control's DoEvent, with the control as sender and `at` as the
// mouse point.
void Send(CControlUI& control, EventType type, POINT at = {}) {
    TEventUI event;
    event.type = type;
    event.sender = &control;
    event.mouse = at;
    control.DoEvent(event);
}

// strip.bmp has four 100-pixel parts: normal, hot, pushed and disabled. The event sequence walks
// the button through each state in turn.
TEST_F(PaintingTest, StateStripPartPerState) {
    CControlUI* button = Build(L"<Button stateimage=\"strip.bmp\" statecount=\"4\"/>", 100, 30);
    Paint();
    EXPECT_EQ(At(50, 15), kStripColors[0] & 0xFFFFFF) << "normal";
    Send(*button, EventType::MouseEnter);
    Paint();
    EXPECT_EQ(At(50, 15), kStripColors[1] & 0xFFFFFF) << "hot";
    Send(*button, EventType::ButtonDown, {50, 15});
    Paint();
    EXPECT_EQ(At(50, 15), kStripColors[2] & 0xFFFFFF) << "pushed";
    // Releasing the button far outside its area ends the push before the button is disabled.
    Send(*button, EventType::ButtonUp, {500, 500});
    button->SetEnabled(false);
    Paint();
    EXPECT_EQ(At(50, 15), kStripColors[3] & 0xFFFFFF) << "disabled";
}

// Needs a real window so the manager can see it disabled; a hovered button then draws its normal
// part until the window is enabled again.
TEST_F(PaintingTest, DisabledWindowDrawsTheNormalImage) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    manager_.Init(window);
    manager_.SetScalePercent(100);
    CControlUI* button = Build(L"<Button stateimage=\"strip.bmp\" statecount=\"4\"/>", 100, 30);
    Send(*button, EventType::MouseEnter);
    EnableWindow(window, FALSE);
    Paint();
    EXPECT_EQ(At(50, 15), kStripColors[0] & 0xFFFFFF) << "hover is ignored while the window is disabled";
    EnableWindow(window, TRUE);
    Paint();
    EXPECT_EQ(At(50, 15), kStripColors[1] & 0xFFFFFF);
    DestroyWindow(window);
}

// Records what a control draws, in order.
class RecordingSurface : public DrawSurface {
public:
    // Colours are logged as eight uppercase hex digits including alpha, so "fill FF000002" matches
    // bkcolor #FF000002.
    void FillRect(const Rect&, std::uint32_t color) override { Record(L"fill " + Hex(color)); }
    void FillGradient(const Rect&, std::uint32_t, std::uint32_t, bool, int bands) override {
        Record(L"gradient " + std::to_wstring(bands));
    }
    // Logs the image by name and keeps the description, so tests can inspect its source rectangle.
    // Returning true reports the image as drawn.
    bool DrawImage(const ImageDescription& d, const Rect&, const Rect&) override {
        Record(L"image " + d.name);
        images.push_back(d);
        return true;
    }
    void DrawText(const Rect&, std::wstring_view text, std::uint32_t color, int, unsigned) override {
        Record(L"text " + std::wstring(text) + L" " + Hex(color));
    }
    void DrawRoundFrame(const Rect&, int, Size, std::uint32_t color, LineStyle) override { Record(L"round " + Hex(color)); }
    // Clipping is ignored; only drawing calls are logged.
    void PushClip(const Rect&, Size) override {}
    void PopClip() override {}

    std::vector<std::wstring> calls;
    std::vector<ImageDescription> images;

private:
    // Formats the colour as eight hex digits with leading zeros, for example 0x80000003 becomes
    // "80000003".
    static std::wstring Hex(std::uint32_t color) {
        wchar_t text[16];
        swprintf(text, 16, L"%08X", color);
        return text;
    }
    void Record(std::wstring call) { calls.push_back(std::move(call)); }
};

// Each colour has its own low byte so the log shows which step drew it. The recording surface
// never loads bk.png or fore.png, so those images need not exist.
TEST_F(PaintingTest, StepsInOrder) {
    CControlUI* label = Build(L"<Label text=\"T\" textcolor=\"#FF000001\" bkcolor=\"#FF000002\" bkimage=\"bk.png\" "
                              L"forecolor=\"#80000003\" foreimage=\"fore.png\" bordersize=\"1\" "
                              L"bordercolor=\"#FF000004\"/>",
                              50, 20);
    RecordingSurface surface;
    label->DoPaint(surface, {0, 0, 50, 20});
    // The order is background colour, background image, fore colour, fore image, text, then one
    // fill per side for a 1-pixel border.
    const std::vector<std::wstring> expected = {L"fill FF000002", L"image bk.png", L"fill 80000003", L"image fore.png",
                                                L"text T FF000001", L"fill FF000004", L"fill FF000004",
                                                L"fill FF000004", L"fill FF000004"};
    EXPECT_EQ(surface.calls, expected);
    RecordingSurface outside;
    // The repaint area {60,0,70,20} lies right of the 50-pixel label, so nothing in the label
    // intersects it.
    label->DoPaint(outside, {60, 0, 70, 20});
    EXPECT_TRUE(outside.calls.empty()) << "a control outside the repaint area draws nothing";
}

// Each state sets its own text colour with a distinct low byte, so the logged text call shows
// which colour was chosen.
TEST_F(PaintingTest, ButtonTextColourPerState) {
    CControlUI* button = Build(L"<Button text=\"B\" textcolor=\"#FF000001\" hottextcolor=\"#FF000002\" "
                               L"pushedtextcolor=\"#FF000003\" focusedtextcolor=\"#FF000004\" "
                               L"disabledtextcolor=\"#FF000005\"/>",
                               50, 20);
    // Text is the last call a plain button makes here, so the log's final entry carries the chosen
    // colour; an empty log gives an empty string.
    const auto textColour = [&] {
        RecordingSurface surface;
        button->DoPaint(surface, {0, 0, 50, 20});
        return surface.calls.empty() ? std::wstring() : surface.calls.back();
    };
    EXPECT_EQ(textColour(), L"text B FF000001");
    Send(*button, EventType::SetFocus);
    // Focus alone keeps the normal colour; the focused colour appears only after ShowKeyboardCues.
    EXPECT_EQ(textColour(), L"text B FF000001") << "focus shows only once the keyboard is in use";
    manager_.Controls().ShowKeyboardCues();
    EXPECT_EQ(textColour(), L"text B FF000004");
    Send(*button, EventType::MouseEnter);
    EXPECT_EQ(textColour(), L"text B FF000002") << "hot comes before focused";
    Send(*button, EventType::ButtonDown, {5, 5});
    EXPECT_EQ(textColour(), L"text B FF000003");
    // The button is released off its area, then left and unfocused, so only the disabled state
    // remains when it is disabled.
    Send(*button, EventType::ButtonUp, {500, 500});
    Send(*button, EventType::MouseLeave);
    Send(*button, EventType::KillFocus);
    button->SetEnabled(false);
    EXPECT_EQ(textColour(), L"text B FF000005");
}

// A skin may give the focus no look of its own; a focused button is then still seen to be.
TEST_F(PaintingTest, AFocusedButtonWithoutAFocusLookGetsAFocusRectangle) {
    // Keyboard cues are turned on first, otherwise focus would not be shown at all.
    manager_.Controls().ShowKeyboardCues();
    for (const bool skinLook : {false, true}) {
        CControlUI* button = Build(skinLook ? L"<Button text=\"B\" textcolor=\"#FF000001\" focusedtextcolor=\"#FF000004\"/>"
                                            : L"<Button text=\"B\" textcolor=\"#FF000001\"/>",
                                   50, 20);
        Send(*button, EventType::SetFocus);
        RecordingSurface surface;
        button->DoPaint(surface, {0, 0, 50, 20});
        // The focus rectangle is a round frame in the text colour FF000001. It must appear exactly
        // when the markup gives no focusedtextcolor.
        const bool framed = std::find(surface.calls.begin(), surface.calls.end(), L"round FF000001") != surface.calls.end();
        EXPECT_EQ(framed, !skinLook) << (skinLook ? "the skin's look alone" : "the default rectangle");
    }
}

// With high contrast on, the system's colours replace the skin's, and its pictures are left out.
TEST_F(PaintingTest, HighContrastDrawsWithTheSystemsColours) {
    // Each system colour gets its own low byte so the log shows which one replaced the skin's
    // colours.
    SystemColors colors;
    colors.window = 0xFF000001;
    colors.windowText = 0xFF000002;
    colors.grayText = 0xFF000003;
    colors.buttonFace = 0xFF000004;
    colors.buttonText = 0xFF000005;
    colors.hotLight = 0xFF000008;
    manager_.SetHighContrast(colors);
    CControlUI* root = Build(L"<VerticalLayout bkimage=\"nine.bmp\" bkcolor=\"#FFFFFFFF\">"
                             L"<Label text=\"L\" textcolor=\"#FF123456\"/>"
                             L"<Button text=\"B\" normalimage=\"red.bmp\" textcolor=\"#FF123456\"/>"
                             L"<Button text=\"K\" textcolor=\"#FF123456\"/>"
                             L"<Button text=\"D\" normalimage=\"red.bmp\" enabled=\"false\"/>"
                             L"<CheckBox text=\"C\" selected=\"true\" normalimage=\"red.bmp\"/>"
                             L"<Progress value=\"50\" foreimage=\"red.bmp\"/></VerticalLayout>",
                             60, 120);
    RecordingSurface surface;
    root->DoPaint(surface, {0, 0, 60, 120});
    const auto drew = [&](const std::wstring& call) {
        return std::find(surface.calls.begin(), surface.calls.end(), call) != surface.calls.end();
    };
    // No image call at all is logged, though the layout, buttons, check box and progress all name
    // images.
    EXPECT_TRUE(surface.images.empty()) << "a skin picture is drawn";
    EXPECT_TRUE(drew(L"fill FF000001")) << "the window colour behind";
    EXPECT_TRUE(drew(L"text L FF000002")) << "a label in the window text colour";
    EXPECT_TRUE(drew(L"fill FF000004")) << "a push button in the button colour";
    EXPECT_TRUE(drew(L"text B FF000005"));
    EXPECT_TRUE(drew(L"text K FF000008")) << "a bare text button is a link";
    EXPECT_TRUE(drew(L"text D FF000003")) << "a disabled button in grey text";
    EXPECT_TRUE(drew(L"text C FF000002"));
    // Passing nullopt switches high contrast off for the same tree, and the skin's images are
    // drawn again.
    manager_.SetHighContrast(std::nullopt);
    RecordingSurface plain;
    root->DoPaint(plain, {0, 0, 60, 120});
    EXPECT_FALSE(plain.images.empty()) << "high contrast turned off draws the skin again";
}

// Only the calls that begin with "text" are kept, so backgrounds and borders do not affect the
// comparison.
TEST_F(PaintingTest, EditShowsItsTipOnlyWhileEmptyAndUnfocused) {
    CControlUI* edit = Build(L"<Edit tipvalue=\"hint\" tipvaluecolor=\"#FF000009\"/>", 100, 20);
    const auto texts = [&] {
        RecordingSurface surface;
        edit->DoPaint(surface, {0, 0, 100, 20});
        std::vector<std::wstring> drawn;
        for (const std::wstring& call : surface.calls) {
            // rfind with a start position of 0 can match only at the start, so this keeps only
            // calls beginning with "text".
            if (call.rfind(L"text", 0) == 0) drawn.push_back(call);
        }
        return drawn;
    };
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"text hint FF000009"});
    manager_.Controls().SetFocus(edit);
    EXPECT_TRUE(texts().empty());
    edit->SetText(L"typed");
    manager_.Controls().SetFocus(nullptr);
    // Once there is text and the focus is gone, the typed text is drawn in FF000000 instead of the
    // tip.
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"text typed FF000000"});
}

// A recording surface cannot measure images, so a strip part it is given was cut before the
// paint, from the window's copy of the strip; a strip changed later is cut again at once.
TEST_F(PaintingTest, StateStripIsCutBeforePaintingAndAgainWhenItChanges) {
    // The control is 100×30 and strip.bmp is 400×30 in four parts. The recorded source rectangle
    // shows which part was cut.
    CControlUI* button = Build(L"<Button stateimage=\"strip.bmp\" statecount=\"4\"/>", 100, 30);
    const auto drawnSource = [&] {
        RecordingSurface surface;
        button->DoPaint(surface, {0, 0, 100, 30});
        return surface.images.empty() ? Rect{} : surface.images.front().source;
    };
    // Normal is the first 100-pixel part and hot is the second, {100,0,200,30}.
    EXPECT_EQ(drawnSource(), (Rect{0, 0, 100, 30}));
    Send(*button, EventType::MouseEnter);
    EXPECT_EQ(drawnSource(), (Rect{100, 0, 200, 30}));
    // The count is changed and the strip given again. The expected source then shows it cut into
    // two 200-pixel parts, with the hot part at x 200–400.
    button->SetAttribute(L"statecount", L"2");
    button->SetAttribute(L"stateimage", L"strip.bmp");
    EXPECT_EQ(drawnSource(), (Rect{200, 0, 400, 30})) << "the hot half of a strip of two";
}

}  // namespace
}  // namespace SkinUI
