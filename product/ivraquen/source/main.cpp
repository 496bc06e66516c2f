// Entry of ivraquen.
#include <exception>
#include <iostream>

#include "ivraquen_program.h"

int main(int argument_count, char** arguments) {
    // Caught here so that the application and its modules are destroyed on the way out.
    try {
        return Ivra::run_program(argument_count, arguments);
    } catch (const std::exception& error) {
        std::cerr << "ivraquen: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "ivraquen: stopped by an unknown exception" << std::endl;
    }
    return 1;
}
