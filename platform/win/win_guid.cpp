// win_guid: to be written
