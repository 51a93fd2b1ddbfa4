/*
 * Holds the fixed lists of bot names and two text helpers: one turns seconds into clock text, the
 * other measures the display length of UTF-8 text by walking it one code point at a time.
 */
#include "match/tool_kit.h"

#include <cstdio>
#include <cstdlib>

namespace match {

const std::vector<std::string> ToolKit::enNames = {
    "Kraken",  "Bender",  "Lynch",     "Big Papa", "Mad Dog", "Bowser",   "O'Doyle",   "Bruise",        "Psycho",
    "Cannon",  "Ranger",  "Clink",     "Ratchet",  "Cobra",   "Reaper",   "Colt",      "Rigs",          "Crank",
    "Ripley",  "Creep",   "Roadkill",  "Daemon",   "Ronin",   "Decay",    "Rubble",    "Diablo",        "Sasquatch",
    "Doom",    "Scar",    "Dracula",   "Shiver",   "Dragon",  "Skinner",  "Fender",    "Skull Crusher", "Fester",
    "Slasher", "Fisheye", "Steelshot", "Flack",    "Surge",   "Gargoyle", "Sythe",     "Grave",         "Trip",
    "Gunner",  "Trooper", "Hash",      "Tweek",    "Hashtag", "Vein",     "Indominus", "Void",          "Ironclad",
    "Wardon",  "Killer",  "Wraith",    "Knuckles", "Zero",
};

const std::vector<std::string> ToolKit::cnNames = {
    "笑未咽",
    "路上见ˇ",
    "◎春天里",
    "孤影楼",
    "千百次",
    "黑玫瑰。",
    "淡然″笑ミ",
    "帝王心",
    "做你王",
    "花貓",
    "飘浮",
    "蘑菇乖乖",
    "精神领袖你宝哥",
    "踩姑娘的小蘑菇",
    "ゞ灬夜╰→",
    "等待飘的雪",
    "陌上丶烟雨遥",
    "平安是福",
    "、安于现状",
    "舵手",
    "风清扬",
    "亲一口",
    "一路风景",
    "孤身走天涯",
    "无人完美",
    "梦想快乐",
    "朝夕相处",
    "孤身浪子",
    "糊里糊涂",
    "不吻不泪",
    "〇o。隱灬~",
    "ゝ 极速灬巅峰彡",
    "沿途风景",
    "心心相印",
    "痞",
    "路人",
    "落雪飞花",
    "左岸",
    "90后的少爷",
    "蓝莓酱么么哒",
    "╱╳灬英ゞ",
    "一路&狂奔",
    "梦之神",
    "沙漠中的草",
    "狼的传奇",
    "水灬至清",
    "狂派领袖威震呆",
    "涅磐",
    "孤身走我路",
    "钟爱一生",
    "萱草",
    "紫冰",
    "↘戮↙",
    "陪伴胜过思念",
};

std::string ToolKit::GetTime(int32_t seconds) {
    // A time span's minutes and seconds components: whole hours drop out, and a negative span keeps its
    // sign on each component.
    const int32_t minutes = (seconds / 60) % 60;
    // For 3725 seconds, minutes are 62 % 60 = 2 and seconds are 5, giving "02:05". For -65 both
    // parts are negative, giving "-1:-5".
    const int32_t secs = seconds % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

// The step through the text varies, so the loop advances i itself. "Hi?" gives 1 + 1 + 2 = 4.
int32_t ToolKit::GetStringLength(std::string_view text) {
    int32_t length = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            length += c == '?' ? 2 : 1;
            ++i;
            continue;
        }
        // One code point of a multi-byte sequence; beyond the basic plane it is two UTF-16 characters.
        const size_t bytes = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The lead byte alone decides the count. A stray continuation byte (0x80 to 0xBF) counts 2
        // and moves on by one byte, so the loop cannot stall.
        length += bytes == 4 ? 4 : 2;
        // A sequence cut short at the end carries i past size(), which ends the loop; the absent
        // bytes are not read.
        i += bytes;
    }
    return length;
}

} // namespace match
