;;; MIRT start-up LISP: release piece acadr14 (AutoCAD R14 and the release class it stands for).
;;; This first line may become part of a comment written before it; it carries nothing else.
(setq mirt-release "R14")
(princ)
