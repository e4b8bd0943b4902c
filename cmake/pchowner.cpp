// A target that owns a precompiled header compiles nothing of its own.
