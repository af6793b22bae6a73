// The translation unit the layers' shared precompiled header is made from.
