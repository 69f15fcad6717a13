// A stand-in for the window module whose library cannot be found.
int vs_absent_library_value();

int vs_value_from_the_absent_library() {
    return vs_absent_library_value();
}
