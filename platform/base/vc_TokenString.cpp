// vc_TokenString: to be written
