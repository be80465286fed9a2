#include "app/Commands.h"

int main(int argc, char** argv) { return mtb::app::Main(argc, argv); }
