#pragma once

// How long work (scripts, exports, imports, backups) reports its progress and
// learns that the user pressed a stop button. The windows drive a progress bar
// with it; the tests count the steps or ask for a stop at a given step.
class Progress {
public:
    virtual ~Progress() = default;
    // Work of `maximum` steps begins (the bar shows 0 of maximum).
    virtual void start(int maximum) { (void)maximum; }
    // `value` steps are done. Windows let pending events run here.
    virtual void step(int value) { (void)value; }
    // True once the user asked to stop; work that can stop checks it per step.
    virtual bool stopRequested() { return false; }
    // The work ended (finished, stopped or failed): the bar returns to 0.
    virtual void finish() {}
};

// Progress nobody watches.
inline Progress& NoProgress() {
    static Progress none;
    return none;
}
