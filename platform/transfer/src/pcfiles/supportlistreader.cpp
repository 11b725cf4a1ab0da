/*
 * Looks up in a property list which of two permissions, input and doctor, a device has.
 * SupportListReader::evaluate walks an array of dictionaries that map a generation to an array of
 * entries, and readEntry checks each entry and compares its version with the device's. A malformed
 * entry fails the call even when it belongs to another generation. A well-formed list without a
 * match succeeds with both permissions 0.
 */
#include "pcfiles/supportlistreader.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char kIPodOS[] = "IPODOS_VERSION";
constexpr const char kSymbolicPrefix[] = "IOS_VERSION_";

// Frees the root on each way out of evaluate. Nodes fetched from a dictionary or array belong to
// the root and must not be freed on their own.
struct PlistOwner
{
    plist_t node = nullptr;
    ~PlistOwner()
    {
        if (node)
            plist_free(node);
    }
};

// libplist allocates the text and the caller frees it; text stays null for a node that is not a
// string, which gives an empty result.
std::string stringOf(plist_t node)
{
    char* text = nullptr;
    plist_get_string_val(node, &text);
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

// "IOS_VERSION_4_2_1" -> "4.2.1"; plain versions stay as written.
std::string plainVersion(const std::string& version)
{
    // sizeof counts the terminator, so one is taken off to compare and cut just the 12 characters
    // of the prefix.
    if (version.compare(0, sizeof kSymbolicPrefix - 1, kSymbolicPrefix) != 0)
        return version;
    std::string plain = version.substr(sizeof kSymbolicPrefix - 1);
    for (char& c : plain)
        if (c == '_')
            c = '.';
    return plain;
}

// The device's version text may carry a build number after the version ("4.2.1 (8C148)").
std::string deviceVersion(const char* osVersion)
{
    std::string v = osVersion ? osVersion : "";
    const size_t start = v.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    v = v.substr(start);
    // The bracket is a stop character too, so "4.2.1(8C148)" without a blank also gives "4.2.1".
    const size_t end = v.find_first_of(" \t(");
    return end == std::string::npos ? v : v.substr(0, end);
}

// What one entry says. matches covers the OS version only; evaluate compares the generation.
struct Entry
{
    bool matches = false;
    bool input = false;
    bool doctor = false;
};

// Checks one entry's shape; fills `entry` when it applies to the device.
bool readEntry(plist_t node, const std::string& version, Entry* entry)
{
    if (plist_get_node_type(node) != PLIST_DICT)
        return false;
    // Missing or wrongly typed fields make the entry malformed and give false. An entry for
    // another version is well formed: it gives true with matches left false.
    plist_t os = plist_dict_get_item(node, "IOSVERSION");
    plist_t input = plist_dict_get_item(node, "INPUT");
    plist_t doctor = plist_dict_get_item(node, "DOCTOR");
    if (!os || plist_get_node_type(os) != PLIST_STRING || !input || plist_get_node_type(input) != PLIST_BOOLEAN
        || !doctor || plist_get_node_type(doctor) != PLIST_BOOLEAN)
        return false;
    const std::string listed = stringOf(os);
    // An IPODOS_VERSION entry applies whatever the device's version, even an empty one. Others
    // need equal text, so "4.2" does not match "4.2.1".
    entry->matches = listed == kIPodOS || (!version.empty() && plainVersion(listed) == version);
    uint8_t value = 0;
    plist_get_bool_val(input, &value);
    entry->input = value != 0;
    value = 0;
    plist_get_bool_val(doctor, &value);
    entry->doctor = value != 0;
    return true;
}

}  // namespace

bool SupportListReader::evaluate(const char* data, int length, const char* generation, const char* osVersion,
                                 int permissions[2])
{
    // The length is cast to an unsigned size below, where a negative one would become huge.
    if (!data || length <= 0 || !permissions)
        return false;
    PlistOwner root;
    plist_from_memory(data, uint32_t(length), &root.node);
    if (!root.node || plist_get_node_type(root.node) != PLIST_DICT)
        return false;
    plist_t infos = plist_dict_get_item(root.node, "Infomations");
    if (!infos || plist_get_node_type(infos) != PLIST_ARRAY)
        return false;

    const std::string wanted = generation ? generation : "";
    const std::string version = deviceVersion(osVersion);
    bool found = false;
    Entry verdict;
    const uint32_t groups = plist_array_get_size(infos);
    for (uint32_t g = 0; g < groups; ++g) {
        plist_t group = plist_array_get_item(infos, g);
        if (!group || plist_get_node_type(group) != PLIST_DICT)
            return false;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(group, &it);
        if (!it)
            continue;
        for (;;) {
            char* key = nullptr;
            plist_t entries = nullptr;
            plist_dict_next_item(group, it, &key, &entries);
            // A null key marks the end of the dictionary. Otherwise the key is a copy to be freed
            // here, after the comparison.
            if (!key) {
                break;
            }
            const bool sameGeneration = wanted == key;
            std::free(key);
            if (!entries || plist_get_node_type(entries) != PLIST_ARRAY) {
                std::free(it);
                return false;
            }
            const uint32_t n = plist_array_get_size(entries);
            for (uint32_t i = 0; i < n; ++i) {
                Entry entry;
                if (!readEntry(plist_array_get_item(entries, i), version, &entry)) {
                    std::free(it);
                    return false;
                }
                // The walk goes on after a match, so the remaining entries are still checked and a
                // later match replaces an earlier one.
                if (sameGeneration && entry.matches) {
                    found = true;
                    verdict = entry;
                }
            }
        }
        std::free(it);
    }
    // Written only once the whole list has passed, so a false result leaves the caller's array
    // untouched.
    permissions[0] = found && verdict.input ? 1 : 0;
    permissions[1] = found && verdict.doctor ? 1 : 0;
    return true;
}
