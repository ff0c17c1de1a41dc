# (filled by its topic)
