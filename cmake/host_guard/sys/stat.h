// Found instead of the host header by system libraries: outside platform/,
// code reaches the host through the platform libraries.
#error "host header included outside platform/"
