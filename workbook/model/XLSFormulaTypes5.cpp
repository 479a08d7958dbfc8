/*
 * Holds the formula codec's fixed knowledge: token lengths, the places of rows and columns inside
 * reference tokens, the operands a token takes, and the functions with their argument limits and
 * classes. TXLSIteratePtgs steps through a token string and asks XLSPtgsSize for the length of
 * ordinary tokens, which falls back on a table of fixed sizes. Functions with an id live in one
 * shared TXLSExcelFuncNames, built on first use. A second, sorted list covers functions kept by
 * name and tells which ones files write with a prefix. The functions that add or strip prefixes
 * consult these lists, so unknown names pass through unchanged.
 */
#include "workbook/model/XLSFormulaTypes5.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12Utils5.h"

namespace {

// Sizes count the code byte itself, and -1 marks a code without a fixed size, which XLSPtgsSize
// reports as unknown unless it has a case for it. Later assignments overwrite earlier ones, so
// where one of the engine's own codes coincides with an older one, the engine's size wins. That is
// why its block must stay last.
constexpr std::array<int32_t, 256> FillPtgsSizes() {
    std::array<int32_t, 256> s{};
    for (int32_t& v : s)
        v = -1;
    // Tokens of the older binary format that may follow a leading 0xFF.
    for (int c = 0x03; c <= 0x16; ++c)
        s[c] = 1;
    // The loop above has just given this code the size 1, so this line has to come after it.
    s[0x0F] = 2;
    s[0x18] = 2;
    s[0x1C] = s[0x1D] = 2;
    s[0x1E] = 3;
    s[0x1F] = 9;
    // Each pair is a base code and its size. The loop below enters it three times, 0x20 apart, for
    // the three operand classes: {0x24, 5} sets 0x24, 0x44 and 0x64 to 5.
    constexpr int kOperandSizes[][2] = {{0x20, 8}, {0x21, 3}, {0x22, 4},  {0x23, 5}, {0x24, 5},
                                        {0x25, 9}, {0x2A, 5}, {0x2B, 9},  {0x2C, 5}, {0x2D, 9},
                                        {0x39, 7}, {0x3A, 7}, {0x3B, 11}, {0x3C, 7}, {0x3D, 11}};
    for (const auto& b : kOperandSizes)
        for (int cls = 0; cls < 3; ++cls)
            s[b[0] + cls * 0x20] = b[1];
    // The engine's own tokens.
    s[xptgArray] = 7;
    // The code and a 16-bit function id. The argument count is not stored, so XLSPtgsOperandsTaken
    // looks it up by the id, while xptgFuncVar carries its count in byte 1.
    s[xptgFunc] = 3;
    s[xptgFuncVar] = 4;
    s[xptgName] = 3;
    s[xptgRef] = XLS_PTGS_REF_SZ;
    s[xptgArea] = XLS_PTGS_AREA_SZ;
    s[xptgInt] = 5;
    s[xptgSpace] = s[xptgSpaceAfter] = 2;
    s[xptgRef3d] = 8;
    s[xptgRef3dRange] = 9;
    s[xptgRefExt] = 10;
    s[xptgRefExtRange] = 11;
    s[xptgArea3d] = 14;
    s[xptgArea3dRange] = 15;
    s[xptgAreaExt] = 16;
    s[xptgAreaExtRange] = 17;
    s[xptgRef3dErr] = 8;
    s[xptgRef3dRangeErr] = 9;
    s[xptgArea3dErr] = 14;
    s[xptgArea3dRangeErr] = 15;
    s[xptgArrayChild] = 7;
    s[xptgDataTable] = 14;
    s[xptgDataTableChild] = 7;
    s[xptgTable] = 19;
    // Must cover what XLSSetTableColArea writes: its last field takes bytes 16 and 17, which makes
    // 18 bytes. In the same way XLSSetTableSpecialArea ends at byte 15, which gives
    // xptgTableSpecial its 16.
    s[xptgTableCol] = 18;
    s[xptgTableSpecial] = 16;
    s[xptgListSep] = s[xptgMissArg] = 1;
    s[xptgBiffArray] = s[xptgBiff] = 1;
    return s;
}

// The format must hold exactly one conversion for an unsigned int, since the code is passed
// widened to that type. A message longer than the buffer is cut off, not overrun.
[[noreturn]] void RaiseCode(const char* format, uint8_t code) {
    char text[80];
    std::snprintf(text, sizeof text, format, unsigned(code));
    throw VURORException(text);
}

// Raises unless n bytes are available for the token with this code.
void Need(int32_t n, int32_t left, uint8_t code) {
    // A token that ends exactly at the end of the string passes. Callers use this both before
    // reading a length field and, with the final size, before handing the token out.
    if (n > left) RaiseCode("Formula token %.2X runs past the end of the formula", code);
}

// The worksheet functions with their least and greatest argument counts (an
// open list takes up to 255 arguments, the most a call may have); MINVERSE is
// the one array function.
const TXc12FuncData kFunctions[] = {
#define F(id, name, min, max)                                                                      \
    { id == 164 ? xeftArray : xeftNormal, nullptr, id, min, max, name }
    F(0, u"COUNT", 1, 255),
    F(1, u"IF", 2, 3),
    F(2, u"ISNA", 1, 1),
    F(3, u"ISERROR", 1, 1),
    F(4, u"SUM", 1, 255),
    F(5, u"AVERAGE", 1, 255),
    F(6, u"MIN", 1, 255),
    F(7, u"MAX", 1, 255),
    F(8, u"ROW", 0, 1),
    F(9, u"COLUMN", 0, 1),
    F(10, u"NA", 0, 0),
    F(11, u"NPV", 2, 255),
    F(12, u"STDEV", 1, 255),
    F(13, u"DOLLAR", 1, 2),
    F(14, u"FIXED", 1, 3),
    F(15, u"SIN", 1, 1),
    F(16, u"COS", 1, 1),
    F(17, u"TAN", 1, 1),
    F(18, u"ATAN", 1, 1),
    F(19, u"PI", 0, 0),
    F(20, u"SQRT", 1, 1),
    F(21, u"EXP", 1, 1),
    F(22, u"LN", 1, 1),
    F(23, u"LOG10", 1, 1),
    F(24, u"ABS", 1, 1),
    F(25, u"INT", 1, 1),
    F(26, u"SIGN", 1, 1),
    F(27, u"ROUND", 2, 2),
    F(28, u"LOOKUP", 2, 3),
    F(29, u"INDEX", 2, 4),
    F(30, u"REPT", 2, 2),
    F(31, u"MID", 3, 3),
    F(32, u"LEN", 1, 1),
    F(33, u"VALUE", 1, 1),
    F(34, u"TRUE", 0, 0),
    F(35, u"FALSE", 0, 0),
    F(36, u"AND", 1, 255),
    F(37, u"OR", 1, 255),
    F(38, u"NOT", 1, 1),
    F(39, u"MOD", 2, 2),
    F(40, u"DCOUNT", 3, 3),
    F(41, u"DSUM", 3, 3),
    F(42, u"DAVERAGE", 3, 3),
    F(43, u"DMIN", 3, 3),
    F(44, u"DMAX", 3, 3),
    F(45, u"DSTDEV", 3, 3),
    F(46, u"VAR", 1, 255),
    F(47, u"DVAR", 3, 3),
    F(48, u"TEXT", 2, 2),
    F(49, u"LINEST", 1, 4),
    F(50, u"TREND", 1, 4),
    F(51, u"LOGEST", 1, 4),
    F(52, u"GROWTH", 1, 4),
    F(56, u"PV", 3, 5),
    F(57, u"FV", 3, 5),
    F(58, u"NPER", 3, 5),
    F(59, u"PMT", 3, 5),
    F(60, u"RATE", 3, 6),
    F(61, u"MIRR", 3, 3),
    F(62, u"IRR", 1, 2),
    F(63, u"RAND", 0, 0),
    F(64, u"MATCH", 2, 3),
    F(65, u"DATE", 3, 3),
    F(66, u"TIME", 3, 3),
    F(67, u"DAY", 1, 1),
    F(68, u"MONTH", 1, 1),
    F(69, u"YEAR", 1, 1),
    F(70, u"WEEKDAY", 1, 2),
    F(71, u"HOUR", 1, 1),
    F(72, u"MINUTE", 1, 1),
    F(73, u"SECOND", 1, 1),
    F(74, u"NOW", 0, 0),
    F(75, u"AREAS", 1, 1),
    F(76, u"ROWS", 1, 1),
    F(77, u"COLUMNS", 1, 1),
    F(78, u"OFFSET", 3, 5),
    F(82, u"SEARCH", 2, 3),
    F(83, u"TRANSPOSE", 1, 1),
    F(86, u"TYPE", 1, 1),
    F(97, u"ATAN2", 2, 2),
    F(98, u"ASIN", 1, 1),
    F(99, u"ACOS", 1, 1),
    F(100, u"CHOOSE", 2, 255),
    F(101, u"HLOOKUP", 3, 4),
    F(102, u"VLOOKUP", 3, 4),
    F(105, u"ISREF", 1, 1),
    F(109, u"LOG", 1, 2),
    F(111, u"CHAR", 1, 1),
    F(112, u"LOWER", 1, 1),
    F(113, u"UPPER", 1, 1),
    F(114, u"PROPER", 1, 1),
    F(115, u"LEFT", 1, 2),
    F(116, u"RIGHT", 1, 2),
    F(117, u"EXACT", 2, 2),
    F(118, u"TRIM", 1, 1),
    F(119, u"REPLACE", 4, 4),
    F(120, u"SUBSTITUTE", 3, 4),
    F(121, u"CODE", 1, 1),
    F(124, u"FIND", 2, 3),
    F(125, u"CELL", 1, 2),
    F(126, u"ISERR", 1, 1),
    F(127, u"ISTEXT", 1, 1),
    F(128, u"ISNUMBER", 1, 1),
    F(129, u"ISBLANK", 1, 1),
    F(130, u"T", 1, 1),
    F(131, u"N", 1, 1),
    F(140, u"DATEVALUE", 1, 1),
    F(141, u"TIMEVALUE", 1, 1),
    F(142, u"SLN", 3, 3),
    F(143, u"SYD", 4, 4),
    F(144, u"DDB", 4, 5),
    F(148, u"INDIRECT", 1, 2),
    F(162, u"CLEAN", 1, 1),
    F(163, u"MDETERM", 1, 1),
    F(164, u"MINVERSE", 1, 1),
    F(165, u"MMULT", 2, 2),
    F(167, u"IPMT", 4, 6),
    F(168, u"PPMT", 4, 6),
    F(169, u"COUNTA", 1, 255),
    F(183, u"PRODUCT", 1, 255),
    F(184, u"FACT", 1, 1),
    F(189, u"DPRODUCT", 3, 3),
    F(190, u"ISNONTEXT", 1, 1),
    F(193, u"STDEVP", 1, 255),
    F(194, u"VARP", 1, 255),
    F(195, u"DSTDEVP", 3, 3),
    F(196, u"DVARP", 3, 3),
    F(197, u"TRUNC", 1, 2),
    F(198, u"ISLOGICAL", 1, 1),
    F(199, u"DCOUNTA", 3, 3),
    F(205, u"FINDB", 2, 3),
    F(206, u"SEARCHB", 2, 3),
    F(207, u"REPLACEB", 4, 4),
    F(208, u"LEFTB", 1, 2),
    F(209, u"RIGHTB", 1, 2),
    F(210, u"MIDB", 3, 3),
    F(211, u"LENB", 1, 1),
    F(212, u"ROUNDUP", 2, 2),
    F(213, u"ROUNDDOWN", 2, 2),
    F(216, u"RANK", 2, 3),
    F(219, u"ADDRESS", 2, 5),
    F(220, u"DAYS360", 2, 3),
    F(221, u"TODAY", 0, 0),
    F(222, u"VDB", 5, 7),
    F(227, u"MEDIAN", 1, 255),
    F(228, u"SUMPRODUCT", 1, 255),
    F(229, u"SINH", 1, 1),
    F(230, u"COSH", 1, 1),
    F(231, u"TANH", 1, 1),
    F(232, u"ASINH", 1, 1),
    F(233, u"ACOSH", 1, 1),
    F(234, u"ATANH", 1, 1),
    F(235, u"DGET", 3, 3),
    F(244, u"INFO", 1, 1),
    F(247, u"DB", 4, 5),
    F(252, u"FREQUENCY", 2, 2),
    F(261, u"ERROR.TYPE", 1, 1),
    F(269, u"AVEDEV", 1, 255),
    F(270, u"BETADIST", 3, 5),
    F(271, u"GAMMALN", 1, 1),
    F(272, u"BETAINV", 3, 5),
    F(273, u"BINOMDIST", 4, 4),
    F(274, u"CHIDIST", 2, 2),
    F(275, u"CHIINV", 2, 2),
    F(276, u"COMBIN", 2, 2),
    F(277, u"CONFIDENCE", 3, 3),
    F(278, u"CRITBINOM", 3, 3),
    F(279, u"EVEN", 1, 1),
    F(280, u"EXPONDIST", 3, 3),
    F(281, u"FDIST", 3, 3),
    F(282, u"FINV", 3, 3),
    F(283, u"FISHER", 1, 1),
    F(284, u"FISHERINV", 1, 1),
    F(285, u"FLOOR", 2, 2),
    F(286, u"GAMMADIST", 4, 4),
    F(287, u"GAMMAINV", 3, 3),
    F(288, u"CEILING", 2, 2),
    F(289, u"HYPGEOMDIST", 4, 4),
    F(290, u"LOGNORMDIST", 3, 3),
    F(291, u"LOGINV", 3, 3),
    F(292, u"NEGBINOMDIST", 3, 3),
    F(293, u"NORMDIST", 4, 4),
    F(294, u"NORMSDIST", 1, 1),
    F(295, u"NORMINV", 3, 3),
    F(296, u"NORMSINV", 1, 1),
    F(297, u"STANDARDIZE", 3, 3),
    F(298, u"ODD", 1, 1),
    F(299, u"PERMUT", 2, 2),
    F(300, u"POISSON", 3, 3),
    F(301, u"TDIST", 3, 3),
    F(302, u"WEIBULL", 4, 4),
    F(303, u"SUMXMY2", 2, 2),
    F(304, u"SUMX2MY2", 2, 2),
    F(305, u"SUMX2PY2", 2, 2),
    F(306, u"CHITEST", 2, 2),
    F(307, u"CORREL", 2, 2),
    F(308, u"COVAR", 2, 2),
    F(309, u"FORECAST", 3, 3),
    F(310, u"FTEST", 2, 2),
    F(311, u"INTERCEPT", 2, 2),
    F(312, u"PEARSON", 2, 2),
    F(313, u"RSQ", 2, 2),
    F(314, u"STEYX", 2, 2),
    F(315, u"SLOPE", 2, 2),
    F(316, u"TTEST", 4, 4),
    F(317, u"PROB", 3, 4),
    F(318, u"DEVSQ", 1, 255),
    F(319, u"GEOMEAN", 1, 255),
    F(320, u"HARMEAN", 1, 255),
    F(321, u"SUMSQ", 1, 255),
    F(322, u"KURT", 1, 255),
    F(323, u"SKEW", 1, 255),
    F(324, u"ZTEST", 2, 3),
    F(325, u"LARGE", 2, 2),
    F(326, u"SMALL", 2, 2),
    F(327, u"QUARTILE", 2, 2),
    F(328, u"PERCENTILE", 2, 2),
    F(329, u"PERCENTRANK", 2, 3),
    F(330, u"MODE", 1, 255),
    F(331, u"TRIMMEAN", 2, 2),
    F(332, u"TINV", 2, 2),
    F(336, u"CONCATENATE", 1, 255),
    F(337, u"POWER", 2, 2),
    F(342, u"RADIANS", 1, 1),
    F(343, u"DEGREES", 1, 1),
    F(344, u"SUBTOTAL", 2, 255),
    F(345, u"SUMIF", 2, 3),
    F(346, u"COUNTIF", 2, 2),
    F(347, u"COUNTBLANK", 1, 1),
    F(350, u"ISPMT", 4, 4),
    F(354, u"ROMAN", 1, 2),
    F(359, u"HYPERLINK", 1, 2),
    F(360, u"PHONETIC", 1, 1),
    F(361, u"AVERAGEA", 1, 255),
    F(362, u"MAXA", 1, 255),
    F(363, u"MINA", 1, 255),
    F(364, u"STDEVPA", 1, 255),
    F(365, u"VARPA", 1, 255),
    F(366, u"STDEVA", 1, 255),
    F(367, u"VARA", 1, 255),
    F(368, u"BAHTTEXT", 1, 1),
    F(369, u"THAIDAYOFWEEK", 1, 1),
    F(370, u"THAIDIGIT", 1, 1),
    F(371, u"THAIMONTHOFYEAR", 1, 1),
    F(372, u"THAINUMSOUND", 1, 1),
    F(373, u"THAINUMSTRING", 1, 1),
    F(374, u"THAISTRINGLENGTH", 1, 1),
    F(375, u"ISTHAIDIGIT", 1, 1),
    F(376, u"ROUNDBAHTDOWN", 1, 1),
    F(377, u"ROUNDBAHTUP", 1, 1),
    F(378, u"THAIYEAR", 1, 1),
    F(379, u"RTD", 3, 255),
    F(380, u"ISHYPERLINK", 1, 1),
    F(381, u"QUOTIENT", 2, 2),
    F(800, u"T.DIST.2T", 2, 2),
    F(801, u"T.DIST.RT", 2, 2),
    F(802, u"T.DIST", 3, 3),
    F(803, u"T.INV", 2, 2),
    F(804, u"T.INV.2T", 2, 2),
    F(805, u"CHISQ.INV", 2, 2),
    F(806, u"CHISQ.INV.RT", 2, 2),
    F(807, u"GAMMA.INV", 3, 3),
    F(808, u"LOGNORM.INV", 3, 3),
    F(809, u"NORM.INV", 3, 3),
    F(810, u"NORM.S.INV", 1, 1),
    F(811, u"F.INV", 3, 3),
    F(812, u"F.INV.RT", 3, 3),
    F(813, u"BINOM.INV", 3, 3),
    F(814, u"LOGNORM.DIST", 4, 4),
    F(815, u"F.TEST", 2, 2),
    F(816, u"ERFC", 1, 1),
    F(817, u"ERFC.PRECISE", 1, 1),
    F(818, u"AGGREGATE", 3, 255),
    F(819, u"STDEV.S", 1, 255),
    F(820, u"STDEV.P", 1, 255),
    F(821, u"VAR.S", 1, 255),
    F(822, u"VAR.P", 1, 255),
    F(823, u"MODE.SNGL", 1, 255),
    F(824, u"PERCENTILE.INC", 2, 2),
    F(825, u"QUARTILE.INC", 2, 2),
    F(826, u"PERCENTILE.EXC", 2, 2),
    F(827, u"QUARTILE.EXC", 2, 2),
    F(828, u"AVERAGEIF", 2, 3),
    F(829, u"AVERAGEIFS", 3, 255),
    F(830, u"CEILING.PRECISE", 1, 2),
    F(831, u"CHISQ.DIST", 3, 3),
    F(832, u"CONFIDENCE.T", 3, 3),
    F(833, u"COUNTIFS", 2, 254),
    F(834, u"COVARIANCE.S", 2, 2),
    F(835, u"ERF.PRECISE", 1, 1),
    F(836, u"F.DIST", 4, 4),
    F(837, u"FLOOR.PRECISE", 1, 2),
    F(838, u"GAMMALN.PRECISE", 1, 1),
    F(839, u"IFERROR", 2, 2),
    F(840, u"ISO.CEILING", 1, 2),
    F(841, u"MODE.MULT", 1, 255),
    F(842, u"NETWORKDAYS.INTL", 2, 4),
    F(843, u"PERCENTRANK.EXC", 2, 3),
    F(844, u"SUMIFS", 3, 255),
    F(845, u"WORKDAY.INTL", 2, 4),
    F(846, u"BETA.DIST", 4, 6),
    F(847, u"BETA.INV", 3, 5),
    F(848, u"BINOM.DIST", 4, 4),
    F(849, u"CHISQ.DIST.RT", 2, 2),
    F(850, u"CHISQ.TEST", 2, 2),
    F(851, u"CONFIDENCE.NORM", 3, 3),
    F(852, u"COVARIANCE.P", 2, 2),
    F(853, u"EXPON.DIST", 3, 3),
    F(854, u"F.DIST.RT", 3, 3),
    F(855, u"GAMMA.DIST", 4, 4),
    F(856, u"HYPGEOM.DIST", 5, 5),
    F(857, u"NEGBINOM.DIST", 4, 4),
    F(858, u"NORM.DIST", 4, 4),
    F(859, u"NORM.S.DIST", 2, 2),
    F(860, u"PERCENTRANK.INC", 2, 3),
    F(861, u"POISSON.DIST", 3, 3),
    F(862, u"RANK.EQ", 2, 3),
    F(863, u"T.TEST", 4, 4),
    F(864, u"WEIBULL.DIST", 4, 4),
    F(865, u"Z.TEST", 2, 3),
    F(866, u"WORKDAY", 2, 3),
    F(867, u"NETWORKDAYS", 2, 3),
    F(868, u"ACCRINT", 6, 8),
    F(869, u"EOMONTH", 2, 2),
    F(870, u"YEARFRAC", 2, 3),
    F(871, u"XIRR", 2, 3),
    F(872, u"XNPV", 3, 3),
    F(873, u"EDATE", 2, 2),
#undef F
};
// Must equal the highest id in kFunctions. The constructor of TXLSExcelFuncNames sizes its id list
// by it and then writes at each record's id without a check, so a function added with a higher id
// needs this raised too.
constexpr int32_t kLastFuncId = 873;

// Folds only a to z; every other character stays as it is. That is enough for matching here
// because the names in both function lists are plain ASCII in upper case.
UnicodeString UpperAscii(UnicodeStringView text) {
    UnicodeString s(text);
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return s;
}

} // namespace

const std::array<int32_t, 256> G_XLSPtgsSize = FillPtgsSizes();

// A reference token holds its code in byte 0, the row in bytes 1 to 4 and the column in bytes 5
// and 6. The getters return the stored fields as they are and check neither the code nor the
// length, so the caller must know that p is a complete reference token.
uint32_t PtgsRefRow(const uint8_t* p) {
    return XLSReadU32(p + 1);
}
uint16_t PtgsRefCol(const uint8_t* p) {
    return XLSReadU16(p + 5);
}
// An area token holds both rows before both columns: first row at 1, last row at 5, first column
// at 9, last column at 11. The first and last cells are therefore not stored side by side.
uint32_t PtgsAreaRow1(const uint8_t* p) {
    return XLSReadU32(p + 1);
}
uint32_t PtgsAreaRow2(const uint8_t* p) {
    return XLSReadU32(p + 5);
}
uint16_t PtgsAreaCol1(const uint8_t* p) {
    return XLSReadU16(p + 9);
}
uint16_t PtgsAreaCol2(const uint8_t* p) {
    return XLSReadU16(p + 11);
}
// Writes bytes 1 to 6 and leaves the code byte alone, so a reference can be moved without changing
// its kind. The buffer must have room for 7 bytes.
void PtgsSetRef(uint8_t* p, uint32_t row, uint16_t col) {
    XLSWriteI32(p + 1, int32_t(row));
    XLSWriteU16(p + 5, col);
}
// Writes bytes 1 to 12 and keeps the code byte. The values are stored in the order given; nothing
// here swaps a first row or column that is greater than the last one.
void PtgsSetArea(uint8_t* p, uint32_t row1, uint32_t row2, uint16_t col1, uint16_t col2) {
    XLSWriteI32(p + 1, int32_t(row1));
    XLSWriteI32(p + 5, int32_t(row2));
    XLSWriteU16(p + 9, col1);
    XLSWriteU16(p + 11, col2);
}

// Tells how many values already on the operand stack the token consumes, 0 for a token that only
// adds one. It reads the token's fields without any bounds check, so p must be a complete token,
// for example one that XLSPtgsSize has accepted. The result is 64 bits wide because the two
// dimensions of an array can multiply to more than 32 bits hold.
int64_t XLSPtgsOperandsTaken(const uint8_t* p) {
    // Relies on the codes from xptgAdd to xptgRange being one unbroken run of binary operators. A
    // code of another kind placed between them would be taken for one.
    if (p[0] >= xptgAdd && p[0] <= xptgRange) return 2; // binary operators
    switch (p[0]) {
    case xptgUPlus:
    case xptgUMinus:
    case xptgPercent:
    case xptgParen:
        return 1;
    case xptgArray:
        // One operand per element: dimensions 3 and 2 take 6. The second dimension is read as
        // signed, so a negative one would give a negative product, and the maximum turns that into
        // 0. The product is formed in 64 bits before the comparison.
        return std::max<int64_t>(int64_t(XLSReadU16(p + 1)) * XLSReadI32(p + 3), 0);
    case xptgFunc:
        // The token stores no count, so the function's least count serves as the count, which is
        // exact for functions with fixed arguments. An id that has no function raises.
        return G_XLSExcelFuncNames().ArgCount(XLSReadU16(p + 1));
    case xptgFuncVar:
        return p[1];
    case xptgFuncName:
        // A call without a name also takes what it calls.
        return p[1] + (XLSReadU16(p + 2) == 0 ? 1 : 0);
    case xptgTable:
        return p[5];
    default:
        return 0;
    }
}

// Returns the token's whole length, code byte included, and raises when the code is unknown or the
// token does not fit in the left bytes. At least one byte must be there, because the code is read
// before any check. The switch goes by the base code from GetBasePtgs, while the default branch
// looks up the code as it stands. Where the length depends on a field of the token, Need first
// makes sure that field can be read.
int32_t XLSPtgsSize(const uint8_t* p, int32_t left) {
    const uint8_t c = p[0];
    int32_t size = -1;
    switch (GetBasePtgs(c)) {
    case 0x00:
        throw VURORException("Illegal ptgs");
    // Byte 1 is the character count and byte 2 tells the width. Five characters take 5 + 3 = 8
    // bytes when byte 2 is 0, and 2 * 5 + 3 = 13 otherwise.
    case 0x17: // older-format string: 8-bit or 16-bit characters
        Need(3, left, c);
        size = p[2] == 0 ? p[1] + 3 : 2 * p[1] + 3;
        break;
    // With bit 0x04 set, a table of 16-bit entries follows whose count is at byte 2: a count of 3
    // gives 2 * 3 + 6 = 12 bytes. Without the bit the token has a fixed 4 bytes. The flag byte
    // must be checked and read before it is known whether the count exists.
    case 0x19: // older-format attribute
        Need(2, left, c);
        if (p[1] & 0x04) {
            Need(4, left, c);
            size = 2 * XLSReadU16(p + 2) + 6;
        } else {
            size = 4;
        }
        break;
    case 0x24:
        size = 5;
        break;
    case 0x25:
        size = 9;
        break;
    // A 3-byte header whose 16-bit field counts the bytes that follow. The whole block is measured
    // as one token, so the iterator steps over its contents and does not visit them: a count of 20
    // gives 23.
    case 0x26:
    case 0x27:
    case 0x29:
        Need(3, left, c);
        size = XLSReadU16(p + 1) + 3;
        break;
    // The error form has the same size as the reference it replaces. This lets a reference be
    // turned into #REF! in place without moving the tokens behind it.
    case xptgRef:
    case xptgRefErr:
        size = XLS_PTGS_REF_SZ;
        break;
    case xptgArea:
    case xptgAreaErr:
        size = XLS_PTGS_AREA_SZ;
        break;
    // The 16-bit field counts characters, not bytes, and each character takes two bytes. A text of
    // 3 characters gives 2 * 3 + 3 = 9, and an empty one 3.
    case xptgStr:
    case xptgNameText:
        Need(3, left, c);
        size = 2 * XLSReadU16(p + 1) + 3;
        break;
    // The name length is at byte 2 here, not at byte 1, because byte 1 holds the argument count. A
    // name of 3 characters gives 10 bytes; a call without a name is just the 4-byte header.
    case xptgFuncName:
        Need(4, left, c);
        size = 2 * XLSReadU16(p + 2) + 4;
        break;
    default:
        // The remaining codes have a fixed size. A code the table leaves at -1 must stop here,
        // since a negative size would pass the check below and move the iterator backwards.
        size = G_XLSPtgsSize[c];
        if (size < 0) RaiseCode("Unknown ptgs %.2X", c);
        break;
    }
    // The checks inside the cases cover only the header fields they read. This one covers the
    // whole token, so a caller may read every byte of the returned size.
    Need(size, left, c);
    return size;
}

// Moves to the next token and returns false once no bytes are left. After a true result FCurrPtgs
// and FCurrSize describe the token just reached, while FPtgs and FPtgsSz already stand behind it.
// A damaged string raises before FPtgs and FPtgsSz move.
bool TXLSIteratePtgs::Next() {
    if (FPtgsSz <= 0) return false;
    FCurrPtgs = FPtgs;
    const uint8_t c = FPtgs[0];
    if (c == xptgBiffArray) {
        // The header, then tokens, then a block of array constants that the
        // string ends with and that is not walked.
        Need(3, FPtgsSz, c);
        // The 16-bit field is the length of the constants at the end of the string; the 3 added
        // bytes are the header.
        const int32_t skip = XLSReadU16(FPtgs + 1) + 3;
        Need(skip, FPtgsSz, c);
        // The remaining size shrinks by header and constants together, but the pointer moves past
        // the header only, so the walk stops where the constants begin. For a string of 40 bytes
        // with 10 bytes of constants, skip is 13 and 27 bytes remain: the tokens at offsets 3 to
        // 29 are visited, and the constants at 30 to 39 are not.
        FPtgsSz -= skip;
        FPtgs += 3;
        FCurrSize = 3;
        return true;
    }
    FCurrSize = XLSPtgsSize(FPtgs, FPtgsSz);
    FPtgs += FCurrSize;
    FPtgsSz -= FCurrSize;
    return true;
}

namespace {

// The argument classes of the functions whose arguments are not all plain
// values: the result first, then one letter per leading argument (V value,
// R reference, A area or array, G a range the function walks as one), "*"
// before the arguments that repeat to the end of an open list. Every other
// function takes values and gives a value.
struct TArgClasses {
    int16_t Id;
    const char* Classes;
};
// For example AVERAGEIFS (829) has "VR*RV": it gives a value, its first argument is a reference,
// and then reference and value alternate for as long as the call goes on. Without a "*", as in
// "VVRR" for IF, the letters after the first simply match the arguments one by one.
constexpr TArgClasses kArgClasses[] = {
    {0, "V*R"},      {1, "VVRR"},     {4, "V*R"},      {5, "V*R"},      {6, "V*R"},
    {7, "V*R"},      {8, "VR"},       {9, "VR"},       {11, "VV*R"},    {12, "V*R"},
    {28, "AAAA"},    {29, "RRVVV"},   {36, "V*R"},     {37, "V*R"},     {40, "VGRG"},
    {41, "VGRG"},    {42, "VGRG"},    {43, "VGRG"},    {44, "VGRG"},    {45, "VGRG"},
    {46, "V*R"},     {47, "VGRG"},    {49, "AAAVV"},   {50, "AAAAV"},   {51, "AAAVV"},
    {52, "AAAAV"},   {61, "VAVV"},    {62, "VAV"},     {64, "VVRV"},    {75, "VR"},
    {76, "VR"},      {77, "VR"},      {78, "RRVVVV"},  {83, "AA"},      {100, "RV*R"},
    {101, "VVRRV"},  {102, "VVRRV"},  {105, "VR"},     {125, "VVR"},    {148, "RVV"},
    {163, "VA"},     {164, "AA"},     {165, "AAA"},    {169, "V*R"},    {183, "V*R"},
    {189, "VGRG"},   {193, "V*R"},    {194, "V*R"},    {195, "VGRG"},   {196, "VGRG"},
    {199, "VGRG"},   {216, "VVRV"},   {227, "V*R"},    {228, "V*A"},    {235, "VGRG"},
    {252, "ARR"},    {269, "V*R"},    {303, "VAA"},    {304, "VAA"},    {305, "VAA"},
    {306, "VAA"},    {307, "VAA"},    {308, "VAA"},    {309, "VVAA"},   {310, "VAA"},
    {311, "VAA"},    {312, "VAA"},    {313, "VAA"},    {314, "VAA"},    {315, "VAA"},
    {316, "VAAVV"},  {317, "VAAVV"},  {318, "V*R"},    {319, "V*R"},    {320, "V*R"},
    {321, "V*R"},    {322, "V*R"},    {323, "V*R"},    {324, "VRVV"},   {325, "VRV"},
    {326, "VRV"},    {327, "VRV"},    {328, "VRV"},    {329, "VRVV"},   {330, "V*A"},
    {331, "VRV"},    {344, "VV*R"},   {345, "VRVR"},   {346, "VRV"},    {347, "VR"},
    {361, "V*R"},    {362, "V*R"},    {363, "V*R"},    {364, "V*R"},    {365, "V*R"},
    {366, "V*R"},    {367, "V*R"},    {815, "VAA"},    {818, "VVV*R"},  {819, "V*R"},
    {820, "V*R"},    {821, "V*R"},    {822, "V*R"},    {823, "V*A"},    {824, "VRV"},
    {825, "VRV"},    {826, "VRV"},    {827, "VRV"},    {828, "VRVR"},   {829, "VR*RV"},
    {833, "V*RV"},   {834, "VAA"},    {841, "A*A"},    {843, "VRVV"},   {844, "VR*RV"},
    {850, "VAA"},    {852, "VAA"},    {860, "VRVV"},   {862, "VVRV"},   {863, "VAAVV"},
    {865, "VRVV"},   {871, "VAAV"},   {872, "VVAA"},
};

// Any letter other than R, A and G counts as a plain value, so a mistyped letter in the list above
// is not reported.
TXLSExcelFuncArgType ArgClass(char c) {
    switch (c) {
    case 'R':
        return xefatRef;
    case 'A':
        return xefatArea;
    case 'G':
        return xefatRange;
    default:
        return xefatValue;
    }
}

// The record of one function: its classes as listed, values otherwise.
TXLSExcelFuncArgs MakeArgs(const TXc12FuncData& f) {
    TXLSExcelFuncArgs args{};
    args.FuncId = f.Id;
    // 255 stands for an open list. COUNTIFS stops at 254 because its arguments come in pairs, and
    // it is treated as open as well.
    args.ArgCount = f.Max >= 254 ? 255 : f.Max;
    args.Result = xefatValue;
    const char* classes = nullptr;
    for (const TArgClasses& c : kArgClasses)
        if (c.Id == f.Id) classes = c.Classes;
    // The record has room for a fixed number of classes, so for functions with long lists only the
    // leading arguments get an entry. ArgCount may therefore be greater than the number of filled
    // entries, and readers must not index Args by it unchecked.
    const int32_t filled = std::min<int32_t>(args.ArgCount, int32_t(std::size(args.Args)));
    // A function missing from kArgClasses, such as ROUND, takes values throughout and gives a
    // value.
    if (!classes) {
        for (int32_t i = 0; i < filled; ++i)
            args.Args[i] = xefatValue;
        return args;
    }
    args.Result = ArgClass(classes[0]);
    const std::string list(classes + 1);
    // When there is no "*", find gives npos; substr(0, npos) then takes the whole list as leading
    // classes, and the repeating part stays empty.
    const size_t star = list.find('*');
    const std::string lead = list.substr(0, star);
    const std::string repeat = star == std::string::npos ? std::string() : list.substr(star + 1);
    // Leading classes are used first, then the repeating group in turn. "VR*RV" has the lead "R"
    // and the group "RV", so arguments 0 to 4 become R, R, V, R, V. "V*RV" has no lead, and the
    // group starts at argument 0. Without a group, arguments beyond the list take its last class.
    for (int32_t i = 0; i < filled; ++i) {
        char c = 'V';
        if (size_t(i) < lead.size())
            c = lead[size_t(i)];
        else if (!repeat.empty())
            c = repeat[(size_t(i) - lead.size()) % repeat.size()];
        else if (!lead.empty())
            c = lead.back();
        args.Args[i] = ArgClass(c);
    }
    return args;
}

} // namespace

// FList is indexed by function id and has a null entry for each id without a function, such as 53.
// Its entries point into FRecords, and each record points to its classes in FArgs. Neither vector
// may grow once these pointers are taken, as a reallocation would leave them dangling. That is why
// all of FArgs is filled before the second loop links the records.
TXLSExcelFuncNames::TXLSExcelFuncNames()
    : FList(size_t(kLastFuncId) + 1, nullptr), FRecords(std::begin(kFunctions), std::end(kFunctions)) {
    FArgs.reserve(FRecords.size());
    for (const TXc12FuncData& f : FRecords)
        FArgs.push_back(MakeArgs(f));
    for (size_t i = 0; i < FRecords.size(); ++i) {
        TXc12FuncData& f = FRecords[i];
        // The two vectors run in parallel: entry i of FArgs was made from record i.
        f.Args = &FArgs[i];
        FList[size_t(f.Id)] = &f;
        // emplace keeps an existing entry, so if two records had the same name, the first one's id
        // would be found.
        FHash.emplace(f.Name, f.Id);
    }
}

// Finds the id by the plain name, ignoring the case of ASCII letters; -1 when there is none. A
// file's prefix is not removed here, so "_xlfn.T.DIST" is not found while "t.dist" gives 802.
// Callers with names from files strip the prefix first, as XLSFunctionArgCounts does.
int32_t TXLSExcelFuncNames::FindId(UnicodeStringView name) const {
    auto it = FHash.find(UpperAscii(name));
    return it == FHash.end() ? -1 : it->second;
}

// Raises only for an index outside the list. An id inside it that belongs to no function gives
// nullptr, so the caller has to test the result, as FindName does.
const TXc12FuncData* TXLSExcelFuncNames::GetItems(int32_t index) const {
    if (index < 0 || index >= Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    return FList[size_t(index)];
}

// Empty for an unused id within the list; an id outside it raises through GetItems.
UnicodeString TXLSExcelFuncNames::FindName(int32_t id) const {
    const TXc12FuncData* f = GetItems(id);
    return f ? UnicodeString(f->Name) : UnicodeString();
}

// Unlike GetItems, this raises for unused ids too, because it returns a reference and must always
// have a record to give. The argument count methods all go through it, so they raise for an
// unknown id instead of returning a made-up count.
const TXc12FuncData& TXLSExcelFuncNames::Record(int32_t id) const {
    const TXc12FuncData* f = id >= 0 && id < Count() ? FList[size_t(id)] : nullptr;
    if (!f) throw VURORException("Unknown function id \"" + std::to_string(id) + "\"");
    return *f;
}

// Sets both limits and returns whether they are equal: ROUND gives 2 and 2 and true, IF gives 2
// and 3 and false.
bool TXLSExcelFuncNames::ArgCount(int32_t id, int32_t& min, int32_t& max) const {
    const TXc12FuncData& f = Record(id);
    min = f.Min;
    max = f.Max;
    return min == max;
}

// This is the least count, which is the actual count only where FixedArgs holds. For IF it gives 2
// although a call may have 3 arguments, so calls to such functions need a token that stores its
// own count.
int32_t TXLSExcelFuncNames::ArgCount(int32_t id) const {
    return Record(id).Min;
}

bool TXLSExcelFuncNames::FixedArgs(int32_t id) const {
    const TXc12FuncData& f = Record(id);
    return f.Min == f.Max;
}

// A local static is built on the first call, and the language makes that initialization happen
// once even with several threads. Being const, the table can be shared by all callers afterwards.
// Code that runs during static initialization can use it as well, since it does not depend on the
// order of the source files.
const TXLSExcelFuncNames& G_XLSExcelFuncNames() {
    static const TXLSExcelFuncNames names;
    return names;
}

namespace {

// The functions that are not in the function table, kept in formulas by
// name, with their least and greatest argument counts (-1: those of the
// table), and the functions newer than the file format's first version,
// which files name with the "_xlfn." prefix ("_xlfn._xlws." for a few):
// those of the table with ids 800 and on, except those that came from
// add-ins or the 2007 version (written plain), and later ones the table does
// not hold. ANCHORARRAY and SINGLE are what a file holds for a spilled
// range ("A1#") and an implicit intersection ("@A1:A5"). Upper case, sorted.
enum TXLSNamedFunctionKind : uint8_t { xnfPlain, xnfNewer, xnfWorksheet };
// One entry serves two questions: Kind tells how a file writes the name, and Min and Max tell how
// many arguments it takes. A Min of -1 leaves the second answer to the function table, so that the
// limits are not kept in two places.
struct TXLSNamedFunction {
    const char16_t* Name;
    TXLSNamedFunctionKind Kind;
    int16_t Min;
    int16_t Max;
};
// FindNamedFunction does a binary search, so an entry in the wrong place may not be found and may
// hide others. The order is by character code, in which "." comes before digits, and digits before
// letters: "ERF", "ERF.PRECISE", "ERFC.PRECISE", and "T.TEST" before "TAKE". Names must be in
// upper case, because the searched name is folded to it.
constexpr TXLSNamedFunction kNamedFunctions[] = {
    {u"ACCRINTM", xnfPlain, 3, 5},
    {u"ACOT", xnfNewer, 1, 1},
    {u"ACOTH", xnfNewer, 1, 1},
    {u"AGGREGATE", xnfNewer, -1, -1},
    {u"AMORDEGRC", xnfPlain, 6, 7},
    {u"AMORLINC", xnfPlain, 6, 7},
    {u"ANCHORARRAY", xnfNewer, 1, 1},
    {u"ARABIC", xnfNewer, 1, 1},
    {u"ARRAYTOTEXT", xnfNewer, 1, 2},
    {u"ASC", xnfPlain, 1, 1},
    {u"BASE", xnfNewer, 2, 3},
    {u"BESSELI", xnfPlain, 2, 2},
    {u"BESSELJ", xnfPlain, 2, 2},
    {u"BESSELK", xnfPlain, 2, 2},
    {u"BESSELY", xnfPlain, 2, 2},
    {u"BETA.DIST", xnfNewer, -1, -1},
    {u"BETA.INV", xnfNewer, -1, -1},
    {u"BIN2DEC", xnfPlain, 1, 1},
    {u"BIN2HEX", xnfPlain, 1, 2},
    {u"BIN2OCT", xnfPlain, 1, 2},
    {u"BINOM.DIST", xnfNewer, -1, -1},
    {u"BINOM.DIST.RANGE", xnfNewer, 3, 4},
    {u"BINOM.INV", xnfNewer, -1, -1},
    {u"BITAND", xnfNewer, 2, 2},
    {u"BITLSHIFT", xnfNewer, 2, 2},
    {u"BITOR", xnfNewer, 2, 2},
    {u"BITRSHIFT", xnfNewer, 2, 2},
    {u"BITXOR", xnfNewer, 2, 2},
    {u"BYCOL", xnfNewer, 2, 2},
    {u"BYROW", xnfNewer, 2, 2},
    {u"CALL", xnfPlain, 1, 255},
    {u"CEILING.MATH", xnfNewer, 1, 3},
    {u"CEILING.PRECISE", xnfNewer, -1, -1},
    {u"CHISQ.DIST", xnfNewer, -1, -1},
    {u"CHISQ.DIST.RT", xnfNewer, -1, -1},
    {u"CHISQ.INV", xnfNewer, -1, -1},
    {u"CHISQ.INV.RT", xnfNewer, -1, -1},
    {u"CHISQ.TEST", xnfNewer, -1, -1},
    {u"CHOOSECOLS", xnfNewer, 2, 255},
    {u"CHOOSEROWS", xnfNewer, 2, 255},
    {u"COMBINA", xnfNewer, 2, 2},
    {u"COMPLEX", xnfPlain, 2, 3},
    {u"CONCAT", xnfNewer, 1, 255},
    {u"CONFIDENCE.NORM", xnfNewer, -1, -1},
    {u"CONFIDENCE.T", xnfNewer, -1, -1},
    {u"CONVERT", xnfPlain, 3, 3},
    {u"COT", xnfNewer, 1, 1},
    {u"COTH", xnfNewer, 1, 1},
    {u"COUPDAYBS", xnfPlain, 3, 4},
    {u"COUPDAYS", xnfPlain, 3, 4},
    {u"COUPDAYSNC", xnfPlain, 3, 4},
    {u"COUPNCD", xnfPlain, 3, 4},
    {u"COUPNUM", xnfPlain, 3, 4},
    {u"COUPPCD", xnfPlain, 3, 4},
    {u"COVARIANCE.P", xnfNewer, -1, -1},
    {u"COVARIANCE.S", xnfNewer, -1, -1},
    {u"CSC", xnfNewer, 1, 1},
    {u"CSCH", xnfNewer, 1, 1},
    {u"CUBEKPIMEMBER", xnfPlain, 3, 4},
    {u"CUBEMEMBER", xnfPlain, 2, 3},
    {u"CUBEMEMBERPROPERTY", xnfPlain, 3, 3},
    {u"CUBERANKEDMEMBER", xnfPlain, 3, 4},
    {u"CUBESET", xnfPlain, 2, 5},
    {u"CUBESETCOUNT", xnfPlain, 1, 1},
    {u"CUBEVALUE", xnfPlain, 1, 255},
    {u"CUMIPMT", xnfPlain, 6, 6},
    {u"CUMPRINC", xnfPlain, 6, 6},
    {u"DATEDIF", xnfPlain, 3, 3},
    {u"DAYS", xnfNewer, 2, 2},
    {u"DEC2BIN", xnfPlain, 1, 2},
    {u"DEC2HEX", xnfPlain, 1, 2},
    {u"DEC2OCT", xnfPlain, 1, 2},
    {u"DECIMAL", xnfNewer, 2, 2},
    {u"DELTA", xnfPlain, 1, 2},
    {u"DISC", xnfPlain, 4, 5},
    {u"DOLLARDE", xnfPlain, 2, 2},
    {u"DOLLARFR", xnfPlain, 2, 2},
    {u"DROP", xnfNewer, 2, 3},
    {u"DURATION", xnfPlain, 5, 6},
    {u"ECMA.CEILING", xnfNewer, 2, 2},
    {u"EFFECT", xnfPlain, 2, 2},
    {u"ENCODEURL", xnfNewer, 1, 1},
    {u"ERF", xnfPlain, 1, 2},
    {u"ERF.PRECISE", xnfNewer, -1, -1},
    {u"ERFC.PRECISE", xnfNewer, -1, -1},
    {u"EUROCONVERT", xnfPlain, 3, 5},
    {u"EXPAND", xnfNewer, 2, 4},
    {u"EXPON.DIST", xnfNewer, -1, -1},
    {u"F.DIST", xnfNewer, -1, -1},
    {u"F.DIST.RT", xnfNewer, -1, -1},
    {u"F.INV", xnfNewer, -1, -1},
    {u"F.INV.RT", xnfNewer, -1, -1},
    {u"F.TEST", xnfNewer, -1, -1},
    {u"FACTDOUBLE", xnfPlain, 1, 1},
    {u"FIELDVALUE", xnfNewer, 2, 2},
    {u"FILTER", xnfWorksheet, 2, 3},
    {u"FILTERXML", xnfNewer, 2, 2},
    {u"FLOOR.MATH", xnfNewer, 1, 3},
    {u"FLOOR.PRECISE", xnfNewer, -1, -1},
    {u"FORECAST.ETS", xnfNewer, 3, 6},
    {u"FORECAST.ETS.CONFINT", xnfNewer, 3, 7},
    {u"FORECAST.ETS.SEASONALITY", xnfNewer, 2, 4},
    {u"FORECAST.ETS.STAT", xnfNewer, 3, 6},
    {u"FORECAST.LINEAR", xnfNewer, 3, 3},
    {u"FORMULATEXT", xnfNewer, 1, 1},
    {u"FVSCHEDULE", xnfPlain, 2, 2},
    {u"GAMMA", xnfNewer, 1, 1},
    {u"GAMMA.DIST", xnfNewer, -1, -1},
    {u"GAMMA.INV", xnfNewer, -1, -1},
    {u"GAMMALN.PRECISE", xnfNewer, -1, -1},
    {u"GAUSS", xnfNewer, 1, 1},
    {u"GCD", xnfPlain, 1, 255},
    {u"GESTEP", xnfPlain, 1, 2},
    {u"GETPIVOTDATA", xnfPlain, 2, 254},
    {u"HEX2BIN", xnfPlain, 1, 2},
    {u"HEX2DEC", xnfPlain, 1, 1},
    {u"HEX2OCT", xnfPlain, 1, 2},
    {u"HSTACK", xnfNewer, 1, 255},
    {u"HYPGEOM.DIST", xnfNewer, -1, -1},
    {u"IFNA", xnfNewer, 2, 2},
    {u"IFS", xnfNewer, 2, 254},
    {u"IMABS", xnfPlain, 1, 1},
    {u"IMAGINARY", xnfPlain, 1, 1},
    {u"IMARGUMENT", xnfPlain, 1, 1},
    {u"IMCONJUGATE", xnfPlain, 1, 1},
    {u"IMCOS", xnfPlain, 1, 1},
    {u"IMCOSH", xnfNewer, 1, 1},
    {u"IMCOT", xnfNewer, 1, 1},
    {u"IMCSC", xnfNewer, 1, 1},
    {u"IMCSCH", xnfNewer, 1, 1},
    {u"IMDIV", xnfPlain, 2, 2},
    {u"IMEXP", xnfPlain, 1, 1},
    {u"IMLN", xnfPlain, 1, 1},
    {u"IMLOG10", xnfPlain, 1, 1},
    {u"IMLOG2", xnfPlain, 1, 1},
    {u"IMPOWER", xnfPlain, 2, 2},
    {u"IMPRODUCT", xnfPlain, 1, 255},
    {u"IMREAL", xnfPlain, 1, 1},
    {u"IMSEC", xnfNewer, 1, 1},
    {u"IMSECH", xnfNewer, 1, 1},
    {u"IMSIN", xnfPlain, 1, 1},
    {u"IMSINH", xnfNewer, 1, 1},
    {u"IMSQRT", xnfPlain, 1, 1},
    {u"IMSUB", xnfPlain, 2, 2},
    {u"IMSUM", xnfPlain, 1, 255},
    {u"IMTAN", xnfNewer, 1, 1},
    {u"INTRATE", xnfPlain, 4, 5},
    {u"ISEVEN", xnfPlain, 1, 1},
    {u"ISFORMULA", xnfNewer, 1, 1},
    {u"ISODD", xnfPlain, 1, 1},
    {u"ISOMITTED", xnfNewer, 1, 1},
    {u"ISOWEEKNUM", xnfNewer, 1, 1},
    {u"JIS", xnfPlain, 1, 1},
    {u"LAMBDA", xnfNewer, 1, 255},
    {u"LCM", xnfPlain, 1, 255},
    {u"LET", xnfNewer, 3, 255},
    {u"LOGNORM.DIST", xnfNewer, -1, -1},
    {u"LOGNORM.INV", xnfNewer, -1, -1},
    {u"MAKEARRAY", xnfNewer, 3, 3},
    {u"MAP", xnfNewer, 2, 255},
    {u"MAXIFS", xnfNewer, 3, 255},
    {u"MDURATION", xnfPlain, 5, 6},
    {u"MINIFS", xnfNewer, 3, 255},
    {u"MODE.MULT", xnfNewer, -1, -1},
    {u"MODE.SNGL", xnfNewer, -1, -1},
    {u"MROUND", xnfPlain, 2, 2},
    {u"MULTINOMIAL", xnfPlain, 1, 255},
    {u"MUNIT", xnfNewer, 1, 1},
    {u"NEGBINOM.DIST", xnfNewer, -1, -1},
    {u"NOMINAL", xnfPlain, 2, 2},
    {u"NORM.DIST", xnfNewer, -1, -1},
    {u"NORM.INV", xnfNewer, -1, -1},
    {u"NORM.S.DIST", xnfNewer, -1, -1},
    {u"NORM.S.INV", xnfNewer, -1, -1},
    {u"NUMBERVALUE", xnfNewer, 1, 3},
    {u"OCT2BIN", xnfPlain, 1, 2},
    {u"OCT2DEC", xnfPlain, 1, 1},
    {u"OCT2HEX", xnfPlain, 1, 2},
    {u"ODDFPRICE", xnfPlain, 8, 9},
    {u"ODDFYIELD", xnfPlain, 8, 9},
    {u"ODDLPRICE", xnfPlain, 7, 8},
    {u"ODDLYIELD", xnfPlain, 7, 8},
    {u"PDURATION", xnfNewer, 3, 3},
    {u"PERCENTILE.EXC", xnfNewer, -1, -1},
    {u"PERCENTILE.INC", xnfNewer, -1, -1},
    {u"PERCENTRANK.EXC", xnfNewer, -1, -1},
    {u"PERCENTRANK.INC", xnfNewer, -1, -1},
    {u"PERMUTATIONA", xnfNewer, 2, 2},
    {u"PHI", xnfNewer, 1, 1},
    {u"POISSON.DIST", xnfNewer, -1, -1},
    {u"PRICE", xnfPlain, 6, 7},
    {u"PRICEDISC", xnfPlain, 4, 5},
    {u"PRICEMAT", xnfPlain, 5, 6},
    {u"QUARTILE.EXC", xnfNewer, -1, -1},
    {u"QUARTILE.INC", xnfNewer, -1, -1},
    {u"RANDARRAY", xnfNewer, 0, 5},
    {u"RANDBETWEEN", xnfPlain, 2, 2},
    {u"RANK.AVG", xnfNewer, 2, 3},
    {u"RANK.EQ", xnfNewer, -1, -1},
    {u"RECEIVED", xnfPlain, 4, 5},
    {u"REDUCE", xnfNewer, 3, 3},
    {u"REGISTER.ID", xnfPlain, 2, 3},
    {u"RRI", xnfNewer, 3, 3},
    {u"SCAN", xnfNewer, 3, 3},
    {u"SEC", xnfNewer, 1, 1},
    {u"SECH", xnfNewer, 1, 1},
    {u"SEQUENCE", xnfNewer, 1, 4},
    {u"SERIESSUM", xnfPlain, 4, 4},
    {u"SHEET", xnfNewer, 0, 1},
    {u"SHEETS", xnfNewer, 0, 1},
    {u"SINGLE", xnfNewer, 1, 1},
    {u"SKEW.P", xnfNewer, 1, 255},
    {u"SORT", xnfWorksheet, 1, 4},
    {u"SORTBY", xnfNewer, 2, 255},
    {u"SQL.REQUEST", xnfPlain, 1, 5},
    {u"SQRTPI", xnfPlain, 1, 1},
    {u"STDEV.P", xnfNewer, -1, -1},
    {u"STDEV.S", xnfNewer, -1, -1},
    {u"SWITCH", xnfNewer, 3, 255},
    {u"T.DIST", xnfNewer, -1, -1},
    {u"T.DIST.2T", xnfNewer, -1, -1},
    {u"T.DIST.RT", xnfNewer, -1, -1},
    {u"T.INV", xnfNewer, -1, -1},
    {u"T.INV.2T", xnfNewer, -1, -1},
    {u"T.TEST", xnfNewer, -1, -1},
    {u"TAKE", xnfNewer, 2, 3},
    {u"TBILLEQ", xnfPlain, 3, 3},
    {u"TBILLPRICE", xnfPlain, 3, 3},
    {u"TBILLYIELD", xnfPlain, 3, 3},
    {u"TEXTAFTER", xnfNewer, 2, 6},
    {u"TEXTBEFORE", xnfNewer, 2, 6},
    {u"TEXTJOIN", xnfNewer, 3, 255},
    {u"TEXTSPLIT", xnfNewer, 2, 6},
    {u"TOCOL", xnfNewer, 1, 3},
    {u"TOROW", xnfNewer, 1, 3},
    {u"UNICHAR", xnfNewer, 1, 1},
    {u"UNICODE", xnfNewer, 1, 1},
    {u"UNIQUE", xnfNewer, 1, 3},
    {u"VALUETOTEXT", xnfNewer, 1, 2},
    {u"VAR.P", xnfNewer, -1, -1},
    {u"VAR.S", xnfNewer, -1, -1},
    {u"VSTACK", xnfNewer, 1, 255},
    {u"WEBSERVICE", xnfNewer, 1, 1},
    {u"WEEKNUM", xnfPlain, 1, 2},
    {u"WEIBULL.DIST", xnfNewer, -1, -1},
    {u"WRAPCOLS", xnfNewer, 2, 3},
    {u"WRAPROWS", xnfNewer, 2, 3},
    {u"XLOOKUP", xnfNewer, 3, 6},
    {u"XMATCH", xnfNewer, 2, 4},
    {u"XOR", xnfNewer, 1, 255},
    {u"YIELD", xnfPlain, 6, 7},
    {u"YIELDDISC", xnfPlain, 4, 5},
    {u"YIELDMAT", xnfPlain, 5, 6},
    {u"Z.TEST", xnfNewer, -1, -1},
};

// The worksheet prefix begins with this shorter one, so code that tests for both has to try the
// longer one first.
constexpr UnicodeStringView kPrefixFn = u"_xlfn.";
constexpr UnicodeStringView kPrefixWs = u"_xlfn._xlws.";

// The name must already be in upper case and without a prefix; nothing is folded here. Returns
// nullptr when the name is not listed.
const TXLSNamedFunction* FindNamedFunction(UnicodeStringView upper) {
    const auto* end = std::end(kNamedFunctions);
    const auto* it = std::lower_bound(std::begin(kNamedFunctions), end, upper,
                                      [](const TXLSNamedFunction& a, UnicodeStringView b) {
                                          return UnicodeStringView(a.Name) < b;
                                      });
    // lower_bound gives the first entry not less than the name, which may be the end or a later
    // name, so only an exact match counts.
    return it != end && UnicodeStringView(it->Name) == upper ? it : nullptr;
}

// A text equal to the head also counts as starting with it, so what remains after the head may be
// empty.
bool StartsWithIgnoringCase(UnicodeStringView text, UnicodeStringView head) {
    return text.size() >= head.size() &&
           UpperAscii(text.substr(0, head.size())) == UpperAscii(head);
}

} // namespace

// Gives the prefix a file puts before the name: "_xlfn._xlws." for FILTER, "_xlfn." for XLOOKUP
// and nothing for SUM or an unknown name. A name that already has its prefix is not in the list
// and gets nothing, so prefixes do not pile up. The view returned refers to a constant and stays
// valid.
UnicodeStringView XLSNewerFunctionPrefix(UnicodeStringView name) {
    const TXLSNamedFunction* f = FindNamedFunction(UpperAscii(name));
    if (!f || f->Kind == xnfPlain) return {};
    return f->Kind == xnfWorksheet ? kPrefixWs : kPrefixFn;
}

// Accepts the name with or without a file prefix. The function table is asked first and the named
// list after it: "_xlfn.IFNA" is stripped to "IFNA", which has no id, and the list gives 2 and 2.
// When it returns false, min and max are left as the caller set them.
bool XLSFunctionArgCounts(UnicodeStringView name, int32_t& min, int32_t& max) {
    const UnicodeStringView bare = XLSStripFunctionPrefix(name);
    const int32_t id = G_XLSExcelFuncNames().FindId(bare);
    if (id >= 0) {
        G_XLSExcelFuncNames().ArgCount(id, min, max);
        return true;
    }
    const TXLSNamedFunction* f = FindNamedFunction(UpperAscii(bare));
    // A Min of -1 only points to the function table. As that table has just been searched in vain,
    // there are no limits to give, and -1 must not get out as a count.
    if (!f || f->Min < 0) return false;
    min = f->Min;
    max = f->Max;
    return true;
}

// Gives the names in the sorted order of the list, without prefixes. Entries whose limits are in
// the function table are left out, so a caller that joins these names with that table's does not
// get them twice.
std::vector<UnicodeString> XLSNamedFunctionNames() {
    std::vector<UnicodeString> names;
    for (const TXLSNamedFunction& f : kNamedFunctions)
        if (f.Min >= 0) names.emplace_back(f.Name);
    return names;
}

// Copies the text and puts the file prefix before each newer function's name that is directly
// followed by "(". Strings, quoted sheet names and bracketed parts are copied untouched, so
// IFNA(A1,"IFNA(") becomes _xlfn.IFNA(A1,"IFNA("). Each pass of the loop consumes at least one
// character, which guarantees that it ends.
UnicodeString XLSPrefixNewerFunctions(UnicodeStringView text) {
    // The dot belongs to a name, so T.DIST is looked up as a whole and not as DIST. With the
    // underscore it also keeps "_xlfn.IFNA" together, which is not in the list and therefore gets
    // no second prefix.
    auto nameChar = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'.' || c == u'\\';
    };
    UnicodeString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'"' || c == u'\'' || c == u'[') {
            // A string, a quoted sheet name (a doubled quote stays inside)
            // or a bracketed part, to its end.
            const char16_t close = c == u'[' ? u']' : c;
            size_t j = i + 1;
            int32_t depth = 1;
            while (j < text.size() && depth > 0) {
                // Only brackets nest. In T[[A],[B]] the depth goes 1, 2, 1, 2, 1, 0, so the part
                // ends at the last bracket and not at the one after A.
                if (c == u'[' && text[j] == u'[') ++depth;
                if (text[j] == close) {
                    // A doubled quote is a quote character inside the text, so both are skipped
                    // and the scan goes on: "a""b" is one string. Brackets are excluded, because
                    // "]]" closes two levels.
                    if (c != u'[' && j + 1 < text.size() && text[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    --depth;
                }
                ++j;
            }
            // When the closing character is missing, the scan has stopped at the end of the text,
            // and the rest is copied unchanged.
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        // Operators, separators, spaces and parentheses are copied one at a time; they also end
        // the name before them.
        if (!nameChar(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && nameChar(text[j]))
            ++j;
        const UnicodeStringView name = text.substr(i, j - i);
        // Without the parenthesis the run is a cell reference, a number or a defined name, and
        // must keep its spelling even if it matches a function. The parenthesis itself is copied
        // by the next pass.
        if (j < text.size() && text[j] == u'(') out.append(XLSNewerFunctionPrefix(name));
        out.append(name);
        i = j;
    }
    return out;
}

// Removes a file prefix only when a known function remains: "_xlfn._xlws.SORT" gives "SORT", while
// "_xlfn.FOO" comes back whole, so an unknown function keeps the name it had. The case of the
// prefix does not matter. The result is a view into the argument's characters and must not outlive
// them.
UnicodeStringView XLSStripFunctionPrefix(UnicodeStringView name) {
    // The longer prefix goes first. Tried the other way round, "_xlfn." would match
    // "_xlfn._xlws.SORT" too and leave "_xlws.SORT", which is no known function.
    for (UnicodeStringView prefix : {kPrefixWs, kPrefixFn}) {
        if (!StartsWithIgnoringCase(name, prefix)) continue;
        const UnicodeStringView rest = name.substr(prefix.size());
        if (G_XLSExcelFuncNames().FindId(rest) >= 0 || FindNamedFunction(UpperAscii(rest)))
            return rest;
        return name;
    }
    return name;
}

// Turns "_xlpm.x" into "x", whatever the rest is, since parameter names are free and cannot be
// checked against a list. The strict size comparison keeps a bare "_xlpm." as it is, so stripping
// never produces an empty name. As above, the result is a view into the argument.
UnicodeStringView StripParameterPrefix(UnicodeStringView name) {
    constexpr UnicodeStringView kPrefix = u"_xlpm.";
    if (name.size() > kPrefix.size() && StartsWithIgnoringCase(name, kPrefix))
        name.remove_prefix(kPrefix.size());
    return name;
}
