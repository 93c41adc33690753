#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/form_kind.h"
#include "devices/printer_port.h"

namespace hr {

// The forms a port that carries the printer's bytes to a path has printed,
// counted by kind in the order each kind first came: the path is the same for
// all, so a long run keeps a few counts, not a list that grows with each form.
// Each counts from its start, and a byte of it the printer refused takes it
// off again, so that only forms that went out whole are counted.
class FormsToPath {
public:
    explicit FormsToPath(std::string path) : path_(std::move(path)) {}

    void starts(FormKind kind) {
        const auto counted = std::ranges::find(forms_, kind, &PrintedForm::kind);
        if (counted == forms_.end()) {
            forms_.push_back({kind, path_, 1});
        } else {
            ++counted->count;
        }
        underWay_ = kind;
    }

    // What a send of `offered` bytes came to, passed on unchanged.
    PortResult sent(const PortResult& result, std::size_t offered) {
        if (underWay_ && (result.taken < offered || result.status.stopped())) {
            const auto counted = std::ranges::find(forms_, *underWay_, &PrintedForm::kind);
            if (--counted->count == 0) forms_.erase(counted);
            underWay_.reset();
        }
        return result;
    }

    const std::vector<PrintedForm>& forms() const { return forms_; }

private:
    std::string path_;
    std::vector<PrintedForm> forms_;     // one for each kind printed
    std::optional<FormKind> underWay_;  // the last form counted, which can still fail
};

}  // namespace hr
