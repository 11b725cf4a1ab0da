#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

#include "ondemandtable.h"

// Looks up function number index in its library, loading that library first
// if no call has needed it yet. Two threads may race here: both get the same
// handle and the same address, so the slot is simply written twice.
void* harborline_ondemand_resolve(const struct harborline_ondemand_table* table, unsigned index)
{
    const unsigned owner = table->owners[index];
    void* handle = __atomic_load_n(&table->handles[owner], __ATOMIC_ACQUIRE);
    if (!handle) {
        handle = dlopen(table->libraries[owner], RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            fprintf(stderr, "cannot load %s: %s\n", table->libraries[owner], dlerror());
            abort();
        }
        __atomic_store_n(&table->handles[owner], handle, __ATOMIC_RELEASE);
    }
    void* address = dlsym(handle, table->names[index]);
    if (!address) {
        fprintf(stderr, "no %s in %s: %s\n", table->names[index], table->libraries[owner], dlerror());
        abort();
    }
    __atomic_store_n(&table->slots[index], address, __ATOMIC_RELEASE);
    return address;
}
