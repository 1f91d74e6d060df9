// The one source of the targets that hold a tree's shared precompiled
// headers: it only gives the header a target to be built in.
