/*
 * Draws each overridden widget element flat, in the accent and ground colours, using the sizes
 * JUCE passes in and, for every other colour, the widget's own colour IDs. Three colours are built
 * once at file scope from the palette and shared by several methods. No method keeps state between
 * calls. Popup menu items, scroll arrows and section headers are drawn separately, one call per
 * element, onto the menu's background.
 */
#include "VeltraneLook.h"

namespace veltrane
{

namespace
{
    const juce::Colour accent { Palette::accent };
    const juce::Colour ground { Palette::ground };
    // Used instead of the slider's fill colour when a rotary slider is disabled.
    const juce::Colour disabledKnob { 0x80808080 };
} // namespace

void VeltraneLook::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                         const juce::Colour& backgroundColour, bool, bool)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    g.setColour (backgroundColour);

    // The outline thickness is the height times 0.1, truncated: a 25 px button gets a 2 px border,
    // a 40 px one 4 px.
    if (button.getToggleState())
        g.fillRect (0, 0, width, height);
    else
        g.drawRect (0, 0, width, height,
                    (int) ((float) height * 0.1f)); // 0 below 10 px: only the text shows
}

void VeltraneLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (ground);

    // Every third pixel row gets a one-pixel line of the ground blended with a translucent tint,
    // which gives faint horizontal stripes.
    g.setColour (ground.overlaidWith (juce::Colour (0x2BADD8E6)));
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);

    // The border comes after the stripes so that it lies on top of them.
    g.setColour (accent.withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void VeltraneLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                      bool isSeparator, bool isActive, bool isHighlighted,
                                      bool isTicked, bool hasSubMenu, const juce::String& text,
                                      const juce::String& shortcutKeyText,
                                      const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Restores the origin, colour, opacity and font on every return, including the early return
    // for separators.
    const juce::Graphics::ScopedSaveState saved (g);
    // Shifts the origin so that everything below draws from (0, 0) inside the item.
    g.setOrigin (area.getPosition());

    const auto width = area.getWidth();
    const auto height = area.getHeight();
    const auto halfH = (float) height * 0.5f;

    if (isSeparator)
    {
        // A separator is a dark line with a light line one pixel below it, each inset 5.5 px from
        // both sides.
        g.setColour (juce::Colour (0x33000000));
        g.drawLine (5.5f, halfH, (float) width - 5.5f, halfH);
        g.setColour (juce::Colour (0x66FFFFFF));
        g.drawLine (5.5f, halfH + 1.0f, (float) width - 5.5f, halfH + 1.0f);
        return;
    }

    // A colour passed by the menu item replaces the accent for the text.
    const auto itemTextColour = textColour != nullptr ? *textColour : accent;

    // Highlighting inverts the item: an accent block inset by 1 px, with the text in the ground
    // colour.
    if (isHighlighted)
    {
        g.setColour (accent);
        g.fillRect (1, 1, width - 2, height - 2);
        g.setColour (ground);
    }
    else
    {
        g.setColour (itemTextColour);
    }

    // setOpacity changes the current colour, so it has to follow setColour. It stays in force for
    // the tick, text, shortcut and arrow.
    if (! isActive)
        g.setOpacity (0.3f);

    // The font is capped at the item height divided by 1.3: a 20 px item gets at most about 15.4
    // px.
    auto font = getPopupMenuFont();
    if (font.getHeight() > (float) height / 1.3f)
        font.setHeight ((float) height / 1.3f);
    g.setFont (font);

    // The column for the icon or tick is 5/4 of the height, in integers: 25 px for a 20 px item.
    // The text starts there.
    const auto leftBorder = (height * 5) / 4;
    const auto rightBorder = 4;

    // An icon takes precedence over the tick; only one of them is drawn.
    if (icon != nullptr)
    {
        icon->drawWithin (
            g, juce::Rectangle<int> (2, 1, leftBorder - 4, height - 2).toFloat(),
            juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The tick is scaled into a box one font ascent tall, centred on the middle of the item.
        const auto ascent = font.getAscent();
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, halfH - ascent * 0.5f,
                                                         (float) (leftBorder - 4), ascent, true));
    }

    // One line between the left column and a 4 px right margin. The text may be squeezed to 70% of
    // its width before it is cut short.
    g.drawFittedText (text, leftBorder, 0, width - (leftBorder + rightBorder), height,
                      juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut text is 75% of the item font's height and 95% of its width, right-aligned 8
        // px from the edge.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, leftBorder, 0, width - (leftBorder + 8), height,
                    juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the menu font before the height cap. Its left edge is 0.6 of the
        // height in from the right: x = width - 12 for a 20 px item.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto ax = (float) width - (float) height * 0.6f;
        juce::Path arrow;
        arrow.addTriangle (ax, halfH - arrowH * 0.5f, ax, halfH + arrowH * 0.5f, ax + arrowH * 0.6f,
                           halfH);
        g.fillPath (arrow);
    }
}

void VeltraneLook::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                             bool isScrollUpArrow)
{
    const auto w = (float) width;
    const auto h = (float) height;

    // Solid ground at mid-height fades to transparent towards the menu items: downward for the up
    // arrow, upward for the down arrow.
    g.setGradientFill (juce::ColourGradient (ground, 0.0f, h * 0.5f, ground.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);

    // The triangle is 0.6 of the height wide. For the up arrow the base is at 0.6 of the height
    // and the tip at 0.3, so it points up; the down arrow is the reverse.
    const auto hw = w * 0.5f;
    const auto aw = h * 0.3f;
    const auto y1 = h * (isScrollUpArrow ? 0.6f : 0.3f);
    const auto y2 = h * (isScrollUpArrow ? 0.3f : 0.6f);

    juce::Path arrow;
    arrow.addTriangle (hw - aw, y1, hw + aw, y1, hw, y2);
    g.setColour (accent.withAlpha (0.5f));
    g.fillPath (arrow);
}

void VeltraneLook::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                               const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont().boldened());
    g.setColour (accent);
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

void VeltraneLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX,
                                 int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    // A focused, enabled box gets a 2 px border in the button colour; otherwise it gets a 1 px
    // outline.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::ComboBox::buttonColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    // The button area is filled even when the box is disabled; only the arrows are left out then.
    g.setColour (accent);
    g.fillRect (buttonX, buttonY, buttonW, buttonH);

    if (! box.isEnabled())
        return;

    const auto bx = (float) buttonX;
    const auto by = (float) buttonY;
    const auto bw = (float) buttonW;
    const auto bh = (float) buttonH;

    juce::Path arrows;
    // An upward triangle over 0.25 to 0.45 of the button height and a downward one over 0.55 to
    // 0.75, each 40% of the button width.
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh,
                        bx + 0.3f * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh,
                        bx + 0.3f * bw, by + 0.55f * bh);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrows);
}

juce::Font VeltraneLook::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    // The width left inside the label's border, compared with the trimmed text at the current
    // font.
    const auto available =
        (float) getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).getWidth();
    const auto needed =
        font.getStringWidthFloat (label.getText().trim()); // JUCE draws the trimmed text

    // Text widths grow in proportion to the font height.
    if (needed <= available || available <= 0.0f)
        return font;

    // Scales the height by available/needed. For a 16 px font, a 120 px text and 90 px of room,
    // the height becomes 12 px.
    return font.withHeight (font.getHeight() * available / needed);
}

// The body is empty on purpose, so linear sliders get no track.
void VeltraneLook::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float,
                                               float, juce::Slider::SliderStyle, juce::Slider&)
{
}

void VeltraneLook::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto colour = slider.findColour (juce::Slider::thumbColourId);
    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto w = (float) width;
    const auto h = (float) height;

    if (style == juce::Slider::LinearVertical)
    {
        // Length runs from the bottom up to the thumb position. For y = 0, h = 100 and sliderPos =
        // 30, the length is 70: the outer bars cover 30..100 and the middle bar 0..70.
        const auto bottom = fy + h;
        const auto length = bottom - sliderPos;
        juce::Path bars;
        bars.addRectangle (fx, bottom - length, 0.2f * w, length);
        bars.addRectangle (fx + 0.8f * w, bottom - length, 0.2f * w, length);
        bars.addRectangle (fx + 0.4f * w, fy, 0.2f * w, length);
        g.setColour (colour);
        g.fillPath (bars);
        return;
    }

    if (style == juce::Slider::LinearHorizontal)
    {
        // Length runs from the left edge to the thumb position. The top and bottom bars start at
        // the left, the middle bar at the right edge.
        const auto length = sliderPos - fx;
        juce::Path bars;
        bars.addRectangle (fx, fy, length, 0.2f * h);
        bars.addRectangle (fx, fy + 0.8f * h, length, 0.2f * h);
        bars.addRectangle (fx + w - length, fy + 0.4f * h, length, 0.2f * h);
        g.setColour (colour);
        g.fillPath (bars);
        return;
    }

    // Two- and three-value styles keep JUCE's glass sphere and pointers, in the plain colour.
    const auto radius = (float) (getSliderThumbRadius (slider) - 2);
    const auto outline = slider.isEnabled() ? 0.8f : 0.3f;

    // Only the three-value styles get a sphere, at the current value.
    if (style == juce::Slider::ThreeValueVertical)
        drawGlassSphere (g, fx + w * 0.5f - radius, sliderPos - radius, radius * 2.0f, colour,
                         outline);
    else if (style == juce::Slider::ThreeValueHorizontal)
        drawGlassSphere (g, sliderPos - radius, fy + h * 0.5f - radius, radius * 2.0f, colour,
                         outline);

    // The min and max pointers sit on opposite sides of the track's centre line. The last argument
    // selects each pointer's direction in JUCE's drawGlassPointer.
    if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
    {
        // The offset for the max pointer is limited to 40% of the track width.
        const auto sr = juce::jmin (radius, w * 0.4f);
        drawGlassPointer (g, juce::jmax (0.0f, fx + w * 0.5f - radius * 2.0f),
                          minSliderPos - radius, radius * 2.0f, colour, outline, 1);
        drawGlassPointer (g, juce::jmin (fx + w - radius * 2.0f, fx + w * 0.5f), maxSliderPos - sr,
                          radius * 2.0f, colour, outline, 3);
    }
    else if (style == juce::Slider::TwoValueHorizontal
             || style == juce::Slider::ThreeValueHorizontal)
    {
        const auto sr = juce::jmin (radius, h * 0.4f);
        drawGlassPointer (g, minSliderPos - sr, juce::jmax (0.0f, fy + h * 0.5f - radius * 2.0f),
                          radius * 2.0f, colour, outline, 2);
        drawGlassPointer (g, maxSliderPos - radius,
                          juce::jmin (fy + h - radius * 2.0f, fy + h * 0.5f), radius * 2.0f, colour,
                          outline, 4);
    }
}

void VeltraneLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                     float sliderPosProportional, float rotaryStartAngle,
                                     float rotaryEndAngle, juce::Slider& slider)
{
    // Linear between the two angles: proportion 0.25 from 0 to 4 rad gives 1 rad.
    const auto angle =
        rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    // Half the smaller side, in integers, less 2: 50 x 40 gives 18. Sides under 6 px draw nothing.
    const auto radius = (float) (juce::jmin (width / 2, height / 2) - 2);

    if (radius <= 0.0f)
        return;

    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;

    g.setColour (slider.isEnabled() ? slider.findColour (juce::Slider::rotarySliderFillColourId)
                                    : disabledKnob);

    // The inner edge of each ring is 0.9 of its radius, so each ring is one tenth of its radius
    // thick.
    auto fillRing = [&] (float ringRadius, float from, float to) {
        juce::Path ring;
        ring.addPieSegment (centreX - ringRadius, centreY - ringRadius, ringRadius * 2.0f,
                            ringRadius * 2.0f, from, to, 0.9f);
        g.fillPath (ring);
    };

    // The outer ring and the 0.4 ring run from the start to the value, and the 0.8 ring from the
    // value to the end, all in one colour.
    fillRing (radius, rotaryStartAngle, angle);
    fillRing (0.8f * radius, angle, rotaryEndAngle);
    fillRing (0.4f * radius, rotaryStartAngle, angle);
}

} // namespace veltrane
