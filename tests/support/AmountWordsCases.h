#pragma once

#include <array>

// Amounts and their words in Chinese capitals, shared by the tests of the client's own
// routine (AmountToChineseWords) and of the database's SP_BM_RMB000, which must write
// exactly the same words.
struct AmountCase
{
    const char *amount;
    const char *words;
};

inline constexpr std::array kAmountWordsExamples {
    AmountCase {"100", "壹佰元整"}, AmountCase {"12.34", "壹拾贰元叁角肆分"},
    AmountCase {"0.5", "伍角整"}, AmountCase {"0.05", "伍分"},
    AmountCase {"10.1", "壹拾元零壹角整"}, AmountCase {"101", "壹佰零壹元整"},
    AmountCase {"10005", "壹万零伍元整"}, AmountCase {"120000", "壹拾贰万元整"},
    AmountCase {"1000000.01", "壹佰万元零壹分"}, AmountCase {"100000000", "壹亿元整"},
    AmountCase {"100010000", "壹亿零壹万元整"}, AmountCase {"1005.3", "壹仟零伍元叁角整"},
    AmountCase {"12.05", "壹拾贰元零伍分"}, AmountCase {"0", "零元"},
    AmountCase {"0.00", "零元"},
};

inline constexpr std::array kAmountWordsRoundNumbers {
    AmountCase {"1", "壹元整"}, AmountCase {"0.01", "壹分"}, AmountCase {"0.1", "壹角整"},
    AmountCase {"10", "壹拾元整"}, AmountCase {"10000", "壹万元整"},
    AmountCase {"100000", "壹拾万元整"}, AmountCase {"10000000", "壹仟万元整"},
    AmountCase {"10000010", "壹仟万零壹拾元整"},
    AmountCase {"100000001", "壹亿零壹元整"},
    AmountCase {"110000000", "壹亿壹仟万元整"},
    AmountCase {"200000000.5", "贰亿元零伍角整"},
    AmountCase {"1000000000000", "壹万亿元整"},
    AmountCase {"1000100000000", "壹万零壹亿元整"},
    AmountCase {"10000.5", "壹万元零伍角整"},
    AmountCase {"9999999999999.99",
                "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
};
