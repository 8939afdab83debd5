#pragma once
// What the other Windows files of the platform layer need of the files module.

#include <windows.h>

/// The system handle beneath a descriptor of sys_file.h; INVALID_HANDLE_VALUE for none.
HANDLE sys_handle(int fd);
