#pragma once

// libbluray writes its messages to the terminal unless told otherwise.
namespace bdlog {
void quiet();
}
