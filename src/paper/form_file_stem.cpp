/*
 * Names a form to the minute, so the same form twice within one gives equal stems.
 */
#include "paper/form_file_stem.h"

namespace hr::paper {

std::string formFileStem(std::string_view form, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char moment[32];
    std::strftime(moment, sizeof moment, "%Y-%m-%d-%H%M", &local);
    return std::string(form) + "-" + moment;
}

}  // namespace hr::paper
