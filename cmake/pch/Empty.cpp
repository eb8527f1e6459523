// The one source of a target that only compiles precompiled headers for others.
