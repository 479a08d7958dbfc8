// The default theme written into every workbook that keeps no theme of its
// own: colour scheme, font scheme (Cambria headings, Calibri body, one
// typeface per script) and format scheme. One line per element, indented by
// tabs, lines separated by a carriage return, no XML declaration.
#include <utility>

#include "workbook/model/Xc12FileData5.h"

namespace {

// The typefaces of the scripts, in the order the font scheme lists them;
// the headings and the body use the same ones.
const char16_t* const kScriptFonts[][2] = {
    {u"Jpan", u"MS Gothic"},
    {u"Hang", u"Malgun Gothic"},
    {u"Hans", u"SimSun"},
    {u"Hant", u"PMingLiU"},
    {u"Arab", u"Times New Roman"},
    {u"Hebr", u"Times New Roman"},
    {u"Thai", u"Tahoma"},
    {u"Ethi", u"Nyala"},
    {u"Beng", u"Vrinda"},
    {u"Gujr", u"Shruti"},
    {u"Khmr", u"MoolBoran"},
    {u"Knda", u"Tunga"},
    {u"Guru", u"Raavi"},
    {u"Cans", u"Euphemia"},
    {u"Cher", u"Plantagenet Cherokee"},
    {u"Yiii", u"Microsoft Yi Baiti"},
    {u"Tibt", u"Microsoft Himalaya"},
    {u"Thaa", u"MV Boli"},
    {u"Deva", u"Mangal"},
    {u"Telu", u"Gautami"},
    {u"Taml", u"Latha"},
    {u"Syrc", u"Estrangelo Edessa"},
    {u"Orya", u"Kalinga"},
    {u"Mlym", u"Kartika"},
    {u"Laoo", u"DokChampa"},
    {u"Sinh", u"Iskoola Pota"},
    {u"Mong", u"Mongolian Baiti"},
    {u"Viet", u"Times New Roman"},
    {u"Uigh", u"Microsoft Uighur"},
};

class ThemeText {
public:
    // A line at the depth.
    ThemeText& Line(int depth, const UnicodeString& text) {
        if (!FText.empty()) FText += u'\r';
        FText.append(size_t(depth), u'\t');
        FText += text;
        return *this;
    }
    const UnicodeString& Text() const { return FText; }

private:
    UnicodeString FText;
};

void SchemeColour(ThemeText& t, const char16_t* name, const char16_t* rgb) {
    t.Line(3, UnicodeString(u"<a:") + name + u">");
    t.Line(4, UnicodeString(u"<a:srgbClr val=\"") + rgb + u"\"/>");
    t.Line(3, UnicodeString(u"</a:") + name + u">");
}

void Fonts(ThemeText& t, const char16_t* element, const char16_t* latin) {
    t.Line(3, UnicodeString(u"<a:") + element + u">");
    t.Line(4, UnicodeString(u"<a:latin typeface=\"") + latin + u"\"/>");
    t.Line(4, u"<a:ea typeface=\"\"/>");
    t.Line(4, u"<a:cs typeface=\"\"/>");
    for (const auto& font : kScriptFonts)
        t.Line(4, UnicodeString(u"<a:font script=\"") + font[0] + u"\" typeface=\"" + font[1] +
                      u"\"/>");
    t.Line(3, UnicodeString(u"</a:") + element + u">");
}

// A gradient of the placeholder colour over three stops (tint, shade and
// saturation per stop) with the angle in 60000ths of a degree.
void Gradient(ThemeText& t, int depth, const char16_t* const stops[3][2], const char16_t* angle) {
    t.Line(depth, u"<a:gradFill rotWithShape=\"1\">");
    t.Line(depth + 1, u"<a:gsLst>");
    const char16_t* const positions[3] = {u"0", u"35000", u"100000"};
    for (int i = 0; i < 3; ++i) {
        t.Line(depth + 2, UnicodeString(u"<a:gs pos=\"") + positions[i] + u"\">");
        t.Line(depth + 3, u"<a:schemeClr val=\"phClr\">");
        t.Line(depth + 4, UnicodeString(u"<a:") + stops[i][0] + u" val=\"" + stops[i][1] + u"\"/>");
        t.Line(depth + 4, u"<a:satMod val=\"300000\"/>");
        t.Line(depth + 3, u"</a:schemeClr>");
        t.Line(depth + 2, u"</a:gs>");
    }
    t.Line(depth + 1, u"</a:gsLst>");
    t.Line(depth + 1, UnicodeString(u"<a:lin ang=\"") + angle + u"\" scaled=\"1\"/>");
    t.Line(depth, u"</a:gradFill>");
}

void LineStyle(ThemeText& t, const char16_t* width, const char16_t* colour) {
    t.Line(3, UnicodeString(u"<a:ln w=\"") + width + u"\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">");
    t.Line(4, u"<a:solidFill>");
    t.Line(5, UnicodeString(u"<a:schemeClr val=\"phClr\">") + colour + u"</a:schemeClr>");
    t.Line(4, u"</a:solidFill>");
    t.Line(4, u"<a:prstDash val=\"solid\"/>");
    t.Line(3, u"</a:ln>");
}

void EffectStyle(ThemeText& t, const char16_t* blur, const char16_t* distance,
                 const char16_t* alpha) {
    t.Line(3, u"<a:effectStyle>");
    t.Line(4, u"<a:effectLst>");
    t.Line(5, UnicodeString(u"<a:outerShdw blurRad=\"") + blur + u"\" dist=\"" + distance +
                  u"\" dir=\"5400000\" rotWithShape=\"0\">");
    t.Line(6, u"<a:srgbClr val=\"000000\">");
    t.Line(7, UnicodeString(u"<a:alpha val=\"") + alpha + u"\"/>");
    t.Line(6, u"</a:srgbClr>");
    t.Line(5, u"</a:outerShdw>");
    t.Line(4, u"</a:effectLst>");
    t.Line(3, u"</a:effectStyle>");
}

UnicodeString BuildTheme() {
    ThemeText t;
    t.Line(0, u"<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
              u"name=\"Office Theme\">");
    t.Line(1, u"<a:themeElements>");
    t.Line(2, u"<a:clrScheme name=\"Office\">");
    t.Line(3, u"<a:dk1>");
    t.Line(4, u"<a:sysClr val=\"windowText\" lastClr=\"000000\"/>");
    t.Line(3, u"</a:dk1>");
    t.Line(3, u"<a:lt1>");
    t.Line(4, u"<a:sysClr val=\"window\" lastClr=\"FFFFFF\"/>");
    t.Line(3, u"</a:lt1>");
    const char16_t* const colours[][2] = {
        {u"dk2", u"1F497D"},      {u"lt2", u"EEECE1"},     {u"accent1", u"4F81BD"},
        {u"accent2", u"C0504D"},  {u"accent3", u"9BBB59"}, {u"accent4", u"8064A2"},
        {u"accent5", u"4BACC6"},  {u"accent6", u"F79646"}, {u"hlink", u"0000FF"},
        {u"folHlink", u"800080"},
    };
    for (const auto& colour : colours)
        SchemeColour(t, colour[0], colour[1]);
    t.Line(2, u"</a:clrScheme>");
    t.Line(2, u"<a:fontScheme name=\"Office\">");
    Fonts(t, u"majorFont", u"Cambria");
    Fonts(t, u"minorFont", u"Calibri");
    t.Line(2, u"</a:fontScheme>");
    t.Line(2, u"<a:fmtScheme name=\"Office\">");
    const char16_t* const light[3][2] = {
        {u"tint", u"50000"}, {u"tint", u"37000"}, {u"tint", u"15000"}};
    const char16_t* const deep[3][2] = {
        {u"shade", u"51000"}, {u"shade", u"80000"}, {u"shade", u"94000"}};
    t.Line(3, u"<a:fillStyleLst>");
    t.Line(4, u"<a:solidFill>");
    t.Line(5, u"<a:schemeClr val=\"phClr\"/>");
    t.Line(4, u"</a:solidFill>");
    Gradient(t, 4, light, u"16200000");
    Gradient(t, 4, deep, u"16200000");
    t.Line(3, u"</a:fillStyleLst>");
    t.Line(3, u"<a:lnStyleLst>");
    LineStyle(t, u"9525", u"<a:shade val=\"95000\"/><a:satMod val=\"105000\"/>");
    LineStyle(t, u"25400", u"");
    LineStyle(t, u"38100", u"");
    t.Line(3, u"</a:lnStyleLst>");
    t.Line(3, u"<a:effectStyleLst>");
    EffectStyle(t, u"40000", u"20000", u"38000");
    EffectStyle(t, u"40000", u"23000", u"35000");
    EffectStyle(t, u"40000", u"23000", u"35000");
    t.Line(3, u"</a:effectStyleLst>");
    t.Line(3, u"<a:bgFillStyleLst>");
    t.Line(4, u"<a:solidFill>");
    t.Line(5, u"<a:schemeClr val=\"phClr\"/>");
    t.Line(4, u"</a:solidFill>");
    Gradient(t, 4, light, u"5400000");
    Gradient(t, 4, deep, u"5400000");
    t.Line(3, u"</a:bgFillStyleLst>");
    t.Line(2, u"</a:fmtScheme>");
    t.Line(1, u"</a:themeElements>");
    t.Line(1, u"<a:objectDefaults/>");
    t.Line(1, u"<a:extraClrSchemeLst/>");
    t.Line(0, u"</a:theme>");
    return t.Text();
}

} // namespace

UnicodeString TXc12FileData::DefaultThemeText() {
    static const UnicodeString text = BuildTheme();
    return text;
}
