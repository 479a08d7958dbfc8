// The currency of every locale identifier a number format can name: its
// symbol and where it stands, as the locale data of the GNU C library gives
// them (LC_MONETARY: currency_symbol, p_cs_precedes, p_sep_by_space), for
// the locales Windows numbers; a locale the C library has no data for takes
// that of a locale of the same country or currency. The most common locales
// keep the symbols workbooks have always shown for them.
#include <algorithm>
#include <iterator>

#include "workbook/api/XLSCmdFormatValues5.h"

namespace {

struct TLocaleCurrency {
    int32_t LCID;
    const char16_t* Symbol;
    int32_t Position; // 0 before, 1 after, 2 before with a blank, 3 after with a blank
};

// Sorted by locale identifier.
const TLocaleCurrency LocaleCurrencies[] = {
    {1025, u"\u0631.\u0633", 3}, // ar-SA
    {1026, u"\u043B\u0432.", 3}, // bg-BG
    {1027, u"\u20AC", 3}, // ca-ES
    {1028, u"NT$", 0}, // zh-TW
    {1029, u"K\u010D", 3}, // cs-CZ
    {1030, u"kr.", 2}, // da-DK
    {1031, u"\u20AC", 3}, // de-DE
    {1032, u"\u20AC", 1}, // el-GR
    {1033, u"$", 0}, // en-US
    {1034, u"\u20AC", 3}, // es-ES_tradnl
    {1035, u"\u20AC", 3}, // fi-FI
    {1036, u"\u20AC", 3}, // fr-FR
    {1037, u"\u20AA", 2}, // he-IL
    {1038, u"Ft", 3}, // hu-HU
    {1039, u"kr", 3}, // is-IS
    {1040, u"\u20AC", 2}, // it-IT
    {1041, u"\u00A5", 0}, // ja-JP
    {1042, u"\u20A9", 0}, // ko-KR
    {1043, u"\u20AC", 2}, // nl-NL
    {1044, u"kr", 3}, // nb-NO
    {1045, u"z\u0142", 3}, // pl-PL
    {1046, u"R$", 2}, // pt-BR
    {1047, u"CHF", 2}, // rm-CH
    {1048, u"Lei", 2}, // ro-RO
    {1049, u"\u20BD", 3}, // ru-RU
    {1050, u"\u20AC", 3}, // hr-HR
    {1051, u"\u20AC", 3}, // sk-SK
    {1052, u"L", 0}, // sq-AL
    {1053, u"kr", 3}, // sv-SE
    {1054, u"\u0E3F", 0}, // th-TH
    {1055, u"\u20BA", 3}, // tr-TR
    {1056, u"Rs", 2}, // ur-PK
    {1057, u"Rp", 0}, // id-ID
    {1058, u"\u0433\u0440\u043D.", 1}, // uk-UA
    {1059, u"\u0440\u0443\u0431", 3}, // be-BY
    {1060, u"\u20AC", 3}, // sl-SI
    {1061, u"\u20AC", 3}, // et-EE
    {1062, u"\u20AC", 2}, // lv-LV
    {1063, u"\u20AC", 3}, // lt-LT
    {1064, u"\u0440\u0443\u0431", 3}, // tg-Cyrl-TJ
    {1065, u"\u0631\u06CC\u0627\u0644", 3}, // fa-IR
    {1066, u"\u20AB", 1}, // vi-VN
    {1067, u"\u058F", 0}, // hy-AM
    {1068, u"\u20BC", 3}, // az-Latn-AZ
    {1069, u"\u20AC", 2}, // eu-ES
    {1070, u"\u20AC", 3}, // hsb-DE
    {1071, u"\u0434\u0435\u043D", 3}, // mk-MK
    {1072, u"R", 0}, // st-ZA
    {1073, u"R", 0}, // ts-ZA
    {1074, u"R", 0}, // tn-ZA
    {1075, u"R", 0}, // ve-ZA
    {1076, u"R", 0}, // xh-ZA
    {1077, u"R", 0}, // zu-ZA
    {1078, u"R", 0}, // af-ZA
    {1079, u"\u20BE", 0}, // ka-GE
    {1080, u"kr.", 0}, // fo-FO
    {1081, u"\u20B9", 0}, // hi-IN
    {1082, u"\u20AC", 0}, // mt-MT
    {1083, u"kr", 0}, // se-NO
    {1085, u"$", 2}, // yi-001
    {1086, u"RM", 0}, // ms-MY
    {1087, u"\u20B8", 1}, // kk-KZ
    {1088, u"\u0441\u043E\u043C", 3}, // ky-KG
    {1089, u"Ksh", 0}, // sw-KE
    {1090, u"MANAT", 3}, // tk-TM
    {1091, u"so\u02BBm", 0}, // uz-Latn-UZ
    {1092, u"\u20BD", 3}, // tt-RU
    {1093, u"\u20B9", 0}, // bn-IN
    {1094, u"\u20B9", 0}, // pa-IN
    {1095, u"\u20B9", 0}, // gu-IN
    {1096, u"\u20B9", 0}, // or-IN
    {1097, u"\u20B9", 0}, // ta-IN
    {1098, u"\u20B9", 0}, // te-IN
    {1099, u"\u20B9", 0}, // kn-IN
    {1100, u"\u20B9", 0}, // ml-IN
    {1101, u"\u20B9", 0}, // as-IN
    {1102, u"\u20B9", 0}, // mr-IN
    {1103, u"\u20B9", 0}, // sa-IN
    {1104, u"\u20AE", 3}, // mn-MN
    {1105, u"\u00A5", 0}, // bo-CN
    {1106, u"\u00A3", 0}, // cy-GB
    {1107, u"\u17DB", 1}, // km-KH
    {1108, u"\u20AD", 0}, // lo-LA
    {1109, u"K", 1}, // my-MM
    {1110, u"\u20AC", 2}, // gl-ES
    {1111, u"\u20B9", 0}, // kok-IN
    {1112, u"\u20B9", 0}, // mni-IN
    {1113, u"\u20B9", 0}, // sd-Deva-IN
    {1114, u"\u0644.\u0633.", 2}, // syr-SY
    {1115, u"\u0DBB\u0DD4", 2}, // si-LK
    {1116, u"$", 0}, // chr-Cher-US
    {1117, u"$", 0}, // iu-Cans-CA
    {1118, u"Br", 0}, // am-ET
    {1119, u"\u062F.\u0645.", 2}, // tzm-Arab-MA
    {1120, u"\u20B9", 0}, // ks-Arab
    {1121, u"\u0930\u0942", 2}, // ne-NP
    {1122, u"\u20AC", 2}, // fy-NL
    {1123, u"\u060B", 3}, // ps-AF
    {1124, u"\u20B1", 0}, // fil-PH
    {1125, u"\u0783.", 2}, // dv-MV
    {1126, u"\u20A6", 0}, // bin-NG
    {1127, u"CFA", 3}, // ff-NG
    {1128, u"\u20A6", 0}, // ha-Latn-NG
    {1129, u"\u20A6", 0}, // ibb-NG
    {1130, u"\u20A6", 0}, // yo-NG
    {1131, u"S//", 2}, // quz-BO
    {1132, u"R", 0}, // nso-ZA
    {1133, u"\u20BD", 3}, // ba-RU
    {1134, u"\u20AC", 3}, // lb-LU
    {1135, u"kr.", 0}, // kl-GL
    {1136, u"\u20A6", 0}, // ig-NG
    {1137, u"\u20A6", 0}, // kr-Latn-NG
    {1138, u"Br", 0}, // om-ET
    {1139, u"Br", 0}, // ti-ET
    {1140, u"Gs.", 2}, // gn-PY
    {1141, u"$", 0}, // haw-US
    {1142, u"\u20AC", 2}, // la-VA
    {1143, u"S", 0}, // so-SO
    {1144, u"\u00A5", 0}, // ii-CN
    {1145, u"\u0192", 2}, // pap-029
    {1146, u"$", 2}, // arn-CL
    {1148, u"$", 0}, // moh-CA
    {1150, u"\u20AC", 3}, // br-FR
    {1152, u"\u00A5", 0}, // ug-CN
    {1153, u"$", 0}, // mi-NZ
    {1154, u"\u20AC", 3}, // oc-FR
    {1155, u"\u20AC", 3}, // co-FR
    {1156, u"\u20AC", 3}, // gsw-FR
    {1157, u"\u20BD", 3}, // sah-RU
    {1158, u"Q", 2}, // quc-Latn-GT
    {1159, u"FRw", 3}, // rw-RW
    {1160, u"CFA", 3}, // wo-SN
    {1164, u"\u060B", 3}, // prs-AF
    {1169, u"\u00A3", 0}, // gd-GB
    {1170, u"\u062F.\u0639", 2}, // ku-Arab-IQ
    {2049, u"\u062F.\u0639.", 2}, // ar-IQ
    {2051, u"\u20AC", 3}, // ca-ES-valencia
    {2052, u"\u00A5", 0}, // zh-CN
    {2055, u"CHF", 2}, // de-CH
    {2057, u"\u00A3", 0}, // en-GB
    {2058, u"$", 2}, // es-MX
    {2060, u"\u20AC", 3}, // fr-BE
    {2064, u"CHF", 2}, // it-CH
    {2067, u"\u20AC", 2}, // nl-BE
    {2068, u"kr", 2}, // nn-NO
    {2070, u"\u20AC", 3}, // pt-PT
    {2072, u"L", 3}, // ro-MD
    {2073, u"L", 3}, // ru-MD
    {2074, u"din", 2}, // sr-Latn-CS
    {2077, u"\u20AC", 3}, // sv-FI
    {2080, u"\u20B9", 0}, // ur-IN
    {2092, u"\u20BC", 3}, // az-Cyrl-AZ
    {2094, u"\u20AC", 3}, // dsb-DE
    {2098, u"R", 0}, // tn-BW
    {2107, u"kr", 0}, // se-SE
    {2108, u"\u20AC", 0}, // ga-IE
    {2110, u"RM", 0}, // ms-BN
    {2115, u"\u0441\u045E\u043C", 0}, // uz-Cyrl-UZ
    {2117, u"\u09F3", 2}, // bn-BD
    {2118, u"Rs", 2}, // pa-Arab-PK
    {2121, u"\u0DBB\u0DD4", 2}, // ta-LK
    {2128, u"\u00A5", 0}, // mn-Mong-CN
    {2137, u"\u20B9", 0}, // sd-Arab-PK
    {2141, u"$", 0}, // iu-Latn-CA
    {2143, u"\u062F.\u062C.", 2}, // tzm-Latn-DZ
    {2145, u"\u0930\u0942", 2}, // ne-IN
    {2151, u"CFA", 3}, // ff-Latn-SN
    {2155, u"$", 2}, // quz-EC
    {2163, u"Nfk", 2}, // ti-ER
    {3073, u"\u062C.\u0645.", 2}, // ar-EG
    {3076, u"HK$", 0}, // zh-HK
    {3079, u"\u20AC", 2}, // de-AT
    {3081, u"$", 0}, // en-AU
    {3082, u"\u20AC", 3}, // es-ES
    {3084, u"$", 3}, // fr-CA
    {3098, u"\u0434\u0438\u043D", 3}, // sr-Cyrl-CS
    {3131, u"kr", 0}, // se-FI
    {3179, u"S//", 2}, // quz-PE
    {4097, u"\u062F.\u0644.", 2}, // ar-LY
    {4100, u"$", 0}, // zh-SG
    {4103, u"\u20AC", 2}, // de-LU
    {4105, u"$", 0}, // en-CA
    {4106, u"Q", 2}, // es-GT
    {4108, u"CHF", 2}, // fr-CH
    {4122, u"\u20AC", 3}, // hr-BA
    {4155, u"kr", 0}, // smj-NO
    {4191, u"\u062F.\u0645.", 2}, // tzm-Tfng-MA
    {5121, u"\u062F.\u062C.", 2}, // ar-DZ
    {5124, u"HK$", 0}, // zh-MO
    {5127, u"CHF", 2}, // de-LI
    {5129, u"$", 0}, // en-NZ
    {5130, u"\u20A1", 2}, // es-CR
    {5132, u"\u20AC", 3}, // fr-LU
    {5146, u"KM", 2}, // bs-Latn-BA
    {5179, u"kr", 3}, // smj-SE
    {6145, u"\u062F.\u0645.", 2}, // ar-MA
    {6153, u"\u20AC", 0}, // en-IE
    {6154, u"B//.", 2}, // es-PA
    {6156, u"\u20AC", 3}, // fr-MC
    {6170, u"din", 2}, // sr-Latn-BA
    {6203, u"kr", 0}, // sma-NO
    {7169, u"\u062F.\u062A.", 2}, // ar-TN
    {7177, u"R", 0}, // en-ZA
    {7178, u"RD$", 2}, // es-DO
    {7194, u"\u0434\u0438\u043D", 3}, // sr-Cyrl-BA
    {7227, u"kr", 3}, // sma-SE
    {8193, u"\u0631.\u0639.", 2}, // ar-OM
    {8201, u"$", 0}, // en-JM
    {8202, u"Bs.", 2}, // es-VE
    {8204, u"\u20AC", 3}, // fr-RE
    {8218, u"KM", 2}, // bs-Cyrl-BA
    {8251, u"\u20AC", 3}, // sms-FI
    {9217, u"\u0631.\u064A.", 2}, // ar-YE
    {9225, u"$", 0}, // en-029
    {9226, u"$", 2}, // es-CO
    {9228, u"FC", 3}, // fr-CD
    {9242, u"din", 2}, // sr-Latn-RS
    {9275, u"\u20AC", 3}, // smn-FI
    {10241, u"\u0644.\u0633.", 2}, // ar-SY
    {10249, u"$", 0}, // en-BZ
    {10250, u"S//", 2}, // es-PE
    {10252, u"CFA", 3}, // fr-SN
    {10266, u"\u0434\u0438\u043D", 3}, // sr-Cyrl-RS
    {11265, u"\u062F.\u0623.", 2}, // ar-JO
    {11273, u"$", 0}, // en-TT
    {11274, u"$", 2}, // es-AR
    {11276, u"CFA", 3}, // fr-CM
    {11290, u"\u20AC", 3}, // sr-Latn-ME
    {12289, u"\u0644.\u0644.", 2}, // ar-LB
    {12297, u"$", 0}, // en-ZW
    {12298, u"$", 2}, // es-EC
    {12300, u"CFA", 3}, // fr-CI
    {12314, u"\u20AC", 3}, // sr-Cyrl-ME
    {13313, u"\u062F.\u0643.", 2}, // ar-KW
    {13321, u"\u20B1", 0}, // en-PH
    {13322, u"$", 2}, // es-CL
    {13324, u"CFA", 3}, // fr-ML
    {14337, u"\u062F.\u0625.", 2}, // ar-AE
    {14345, u"$", 0}, // en-ID
    {14346, u"$", 2}, // es-UY
    {14348, u"\u062F.\u0645.", 2}, // fr-MA
    {15361, u"\u062F.\u0628.", 2}, // ar-BH
    {15369, u"HK$", 0}, // en-HK
    {15370, u"Gs.", 2}, // es-PY
    {15372, u"g", 3}, // fr-HT
    {16385, u"\u0631.\u0642.", 2}, // ar-QA
    {16393, u"\u20B9", 0}, // en-IN
    {16394, u"Bs", 2}, // es-BO
    {17409, u"\u0631.\u0633", 3}, // ar-Ploc-SA
    {17417, u"$", 0}, // en-MY
    {17418, u"$", 2}, // es-SV
    {18433, u"\u0631.\u0633", 3}, // ar-145
    {18441, u"$", 0}, // en-SG
    {18442, u"L", 2}, // es-HN
    {19465, u"$", 0}, // en-AE
    {19466, u"C$", 2}, // es-NI
    {20489, u"$", 0}, // en-BH
    {20490, u"$", 2}, // es-PR
    {21513, u"$", 0}, // en-EG
    {21514, u"$", 0}, // es-US
    {22537, u"$", 0}, // en-JO
    {22538, u"$", 0}, // es-419
    {23561, u"$", 0}, // en-KW
    {23562, u"$", 3}, // es-CU
    {24585, u"$", 0}, // en-TR
    {25609, u"$", 0}, // en-YE
};

} // namespace

bool XLSLocaleCurrency(int32_t lcid, UnicodeString& symbol, int32_t& position) {
    const auto* end = std::end(LocaleCurrencies);
    const auto* found =
        std::lower_bound(std::begin(LocaleCurrencies), end, lcid,
                         [](const TLocaleCurrency& c, int32_t id) { return c.LCID < id; });
    if (found == end || found->LCID != lcid) return false;
    symbol = found->Symbol;
    position = found->Position;
    return true;
}

int32_t XLSLocaleCurrencyCount() {
    return int32_t(std::size(LocaleCurrencies));
}
