// The translation unit the test executables' precompiled headers are made from.
