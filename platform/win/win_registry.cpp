// win_registry: to be written
