#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "devices/form_kind.h"
#include "devices/printer_port.h"

namespace hr {

// The forms a port that carries the printer's bytes to a path has printed:
// each counts from its start, and a byte of it the printer refused takes it
// off the list again, so that only forms that went out whole are named.
class FormsToPath {
public:
    explicit FormsToPath(std::string path) : path_(std::move(path)) {}

    void starts(FormKind kind) {
        forms_.push_back({kind, path_});
        underWay_ = true;
    }

    // What a send of `offered` bytes came to, passed on unchanged.
    PortResult sent(const PortResult& result, std::size_t offered) {
        if (underWay_ && (result.taken < offered || result.status.stopped())) {
            forms_.pop_back();
            underWay_ = false;
        }
        return result;
    }

    const std::vector<PrintedForm>& forms() const { return forms_; }

private:
    std::string path_;
    std::vector<PrintedForm> forms_;
    bool underWay_ = false;  // the last form listed can still fail
};

}  // namespace hr
