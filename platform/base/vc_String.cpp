// vc_String: to be written
