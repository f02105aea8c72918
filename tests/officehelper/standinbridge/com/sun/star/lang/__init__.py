class DisposedException(Exception):
    pass
