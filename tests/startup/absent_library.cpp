// A library that the loading test's stand-in module needs and that lies
// where no program looks.
int vs_absent_library_value() {
    return 1;
}
