#include "Application.h"

int main(int argc, char** argv) {
    return runQinglan(argc, argv);
}
