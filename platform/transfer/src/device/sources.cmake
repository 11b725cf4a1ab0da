# device side: medium, devices, lists, items (added by target_sources)
