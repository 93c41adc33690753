// report() is on the list of what never waits; it calls a port through its vtable, and
// the keyboard, which waits, has its function in the same slot with the same type.
#include <emscripten.h>

EM_ASYNC_JS(void, fixture_wait, (), { await null; });

namespace fixture {

struct Port {
    virtual void send(int value) = 0;
};

struct Keys {
    virtual void next(int count) = 0;
};

int sent = 0;
int failures = 0;
Port* port = nullptr;
Keys* keys = nullptr;

struct Printer : Port {
    void send(int value) override {
        sent += value;
#ifdef FIXTURE_PRINTER_WAITS
        fixture_wait();
#endif
    }
};

struct Keyboard : Keys {
    void next(int count) override {
        for (int i = 0; i < count; ++i) fixture_wait();
    }
};

[[gnu::noinline]] void report(int value) {
    try {
        port->send(value);
    } catch (...) {
        ++failures;
    }
#ifdef FIXTURE_WAIT_IN_REPORT
    fixture_wait();
#endif
}

}  // namespace fixture

int main() {
    fixture::Printer printer;
    fixture::Keyboard keyboard;
    fixture::port = &printer;
    fixture::keys = &keyboard;
    fixture::keys->next(1);
    fixture::report(1);
    fixture::report(2);
    return fixture::sent == 3 && fixture::failures == 0 ? 0 : 1;
}
